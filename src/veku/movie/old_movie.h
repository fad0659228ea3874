// Conversion of movies in the older binary format: a fixed little-endian header and a stream of
// input events, each toggling one button or giving a console command after a time delta. The
// result is an ordinary MovieData that can be written in the text form.
#ifndef VEKU_MOVIE_OLD_MOVIE_H_
#define VEKU_MOVIE_OLD_MOVIE_H_

#include <string>

#include "veku/movie/movie_data.h"
#include "veku/types.h"

// Results of convertOldBinaryMovie.
enum : int {
  OLD_MOVIE_CONVERTED = 0,
  OLD_MOVIE_NOT_READABLE = 1,  // cannot be opened, not of that format, cut short, or longer
                               // than any play-through (2^22 frames)
  OLD_MOVIE_VERSION_1 = 2,
  OLD_MOVIE_OTHER_VERSION = 3,
  OLD_MOVIE_FROM_STATE = 4,  // starts from a save state, which is not converted
};

// Fills movie, expected fresh, from the named file.
int convertOldBinaryMovie(MovieData& movie, const std::string& fname);

// count 16-bit code units at in (host byte order) as UTF-8 into out, a buffer of len bytes,
// always ended by a zero byte; a character that does not fit ends the text. len 0 writes nothing.
void convert_metadata(char* out, int len, const uint8* in, int count);

#endif  // VEKU_MOVIE_OLD_MOVIE_H_
