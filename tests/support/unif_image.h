// UNIF images built in memory for tests.
#ifndef SUPPORT_UNIF_IMAGE_H_
#define SUPPORT_UNIF_IMAGE_H_

#include <string>
#include <vector>

#include "veku/types.h"

namespace test_support {

// An image of the named board with PRG chunks PRG0 to PRG<chunks - 1> (at most 10), each holding
// prg, and no CHR (so the loader supplies CHR RAM). Its MIRR chunk is 5, which leaves mirroring
// to the board rather than wiring it.
std::vector<uint8> UnifImage(const std::string& board, const std::vector<uint8>& prg,
                             int chunks = 1);

// The restore test's program built for the top 2 KiB, for one-chunk images of that size.
std::vector<uint8> RestoreProgram2K();

}  // namespace test_support

#endif  // SUPPORT_UNIF_IMAGE_H_
