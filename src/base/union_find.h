// Disjoint sets over the elements 0 .. n-1.
#ifndef BASE_UNION_FIND_H_
#define BASE_UNION_FIND_H_

#include <vector>

class onionfind {
 public:
  // Every element starts as a set of its own.
  explicit onionfind(int n);

  // The root of the set that holds `x`; the elements on the way are made to point at it.
  int find(int x);
  // Joins the sets of `a` and `b`.
  void onion(int a, int b);

 private:
  std::vector<int> parent_;  // -1 for a root
};

#endif  // BASE_UNION_FIND_H_
