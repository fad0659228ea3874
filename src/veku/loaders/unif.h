// The UNIF loader, third in the game loader's chain: images made of tagged chunks (PRG and CHR
// chips by number, board name, mirroring, battery, controllers, video system, name, dump notes),
// whose board is chosen by the name the image carries.
#ifndef VEKU_LOADERS_UNIF_H_
#define VEKU_LOADERS_UNIF_H_

#include "veku/cart/cart.h"
#include "veku/types.h"

struct VEKUFILE;

// 1 when the file is a UNIF image whose board was initialised, else 0: silently when it is no
// UNIF image, with a message on the error output when it is one that cannot be loaded (then
// nothing of it stays registered).
int UNIFLoad(const char* name, VEKUFILE* fp);
// The loaded image's answer to the game-interface commands (EGI).
void UNIFGI(int h);

// Flags of a board row.
inline constexpr int kUnifFourScreen = 1;  // four-screen mirroring whatever the image says
inline constexpr int kUnifChrRam16K = 2;   // without a CHR0 chunk: 16 KiB of CHR RAM
inline constexpr int kUnifChrRam32K = 4;   // 32 KiB
inline constexpr int kUnifChrRam128K = 8;  // 128 KiB (without any of these: 8 KiB)

// One row of the board table: the board name after any maker prefix ("NES-", "UNL-", "HVC-",
// "BTL-", "BMC-"). A row whose init is null names a board that this build does not have yet; an
// image that needs it is refused.
struct UnifBoardMapping {
  const char* name;
  void (*init)(CartInfo* info);
  int flags;
};

namespace unif {
// 132 rows, compared case-sensitively as whole names, the first equal row winning; then an end
// row with a null name.
extern const UnifBoardMapping bmap[];
}  // namespace unif

#endif  // VEKU_LOADERS_UNIF_H_
