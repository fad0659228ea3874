// NSF music files built in memory for tests.
#ifndef SUPPORT_NSF_IMAGE_H_
#define SUPPORT_NSF_IMAGE_H_

#include <vector>

#include "veku/types.h"

namespace test_support {

// Eight 4 KiB banks loaded at $8000, each holding its own number. Init keeps the song and the
// video flag in $00 and $02; play reads the first pad into $03, switches the bank at $9000 to
// it, keeps what it then reads there in $04, sets a pulse period from the pad and counts in $01.
std::vector<uint8> RestoreNsf();

}  // namespace test_support

#endif  // SUPPORT_NSF_IMAGE_H_
