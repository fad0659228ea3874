// UNIF images built in memory for tests.
#ifndef SUPPORT_UNIF_IMAGE_H_
#define SUPPORT_UNIF_IMAGE_H_

#include <string>
#include <vector>

#include "veku/types.h"

namespace test_support {

// An image of the named board with one PRG chunk and no CHR (so the loader supplies CHR RAM).
// Its MIRR chunk is 5, which leaves mirroring to the board rather than wiring it.
std::vector<uint8> UnifImage(const std::string& board, const std::vector<uint8>& prg);

// The restore test's program built for the top 2 KiB, for one-chunk images of that size.
std::vector<uint8> RestoreProgram2K();

}  // namespace test_support

#endif  // SUPPORT_UNIF_IMAGE_H_
