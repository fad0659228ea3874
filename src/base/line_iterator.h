// The integer points of a straight line, one step at a time.
#ifndef BASE_LINE_ITERATOR_H_
#define BASE_LINE_ITERATOR_H_

class line {
 public:
  // A new iterator from (x0, y0) to (x1, y1), owned by the caller and released with destroy().
  static line* create(int x0, int y0, int x1, int y1);
  // Releases `l` as l->destroy() does; nothing for a null pointer.
  static void destroy(line* l);

  // Ends the iterator's life.
  virtual void destroy() = 0;
  // The next point of the line, or false past its end. The start point is never given out: the
  // first call yields the second point and the last successful call the end point.
  virtual bool next(int& x, int& y) = 0;
  virtual ~line() = default;
};

class linereal : public line {
 public:
  linereal(int x0, int y0, int x1, int y1);

  void destroy() override;
  bool next(int& x, int& y) override;

 private:
  int x_, y_;          // the current point
  int x1_, y1_;        // the end point
  int dx2_, dy2_;      // twice the distance along each axis
  int stepx_, stepy_;  // +1 or -1
  int frac_;           // the error term
};

#endif  // BASE_LINE_ITERATOR_H_
