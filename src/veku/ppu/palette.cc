// The palette: which 64-colour table serves the game, and the driver's 256 slots built from it.
#include "veku/ppu/palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "veku/console/veku.h"
#include "veku/drivers/driver.h"
#include "veku/utils/side_files.h"

namespace {

// Picks one of several 64-colour tables for the running game and copies it into the driver's
// palette slots. VEKU_ResetPalette points palo at the winning table, and WritePalette then sends
// the text colours and the plain copy and has SetNESDeemph send the dimmed copy and the emphasis
// variant. Loading a game's palette file or setting a base palette only fills tables and flags, so
// VEKU_ResetPalette must run afterwards to show them. Between resets, SetNESDeemph alone rewrites
// the emphasis slots as the emphasis changes.
struct Rgb {
  uint8 r, g, b;
};
using Colours = std::array<Rgb, 64>;
// Three byte members leave no padding, so byte 3n of a file is the red of colour n.
static_assert(sizeof(Colours) == 192, "a palette file is read straight into a table");

// Real indices end at 0x3F, so this value cannot clash with one. It must be tested for before
// indexing, because kDefaultColours[0x40] lies past the end.
constexpr uint8 kExtraBlue = 0x40;  // an index past the built-in colours: 4088FC
constexpr uint32 kExtraBlueRgb = 0x4088FC;

// The built-in colours, 0xRRGGBB, rows of 16.
constexpr uint32 kDefaultColours[64] = {
    0x747474, 0x24188C, 0x0000A8, 0x44009C, 0x8C0074, 0xA80010, 0xA40000, 0x7C0800,
    0x402C00, 0x004400, 0x005000, 0x003C14, 0x183C5C, 0x000000, 0x000000, 0x000000,
    0xBCBCBC, 0x0070EC, 0x2038EC, 0x8000F0, 0xBC00BC, 0xE40058, 0xD82800, 0xC84C0C,
    0x887000, 0x009400, 0x00A800, 0x009038, 0x008088, 0x000000, 0x000000, 0x000000,
    0xFCFCFC, 0x3CBCFC, 0x5C94FC, 0xCC88FC, 0xF478FC, 0xFC74B4, 0xFC7460, 0xFC9838,
    0xF0BC3C, 0x80D010, 0x4CDC48, 0x58F898, 0x00E8D8, 0x787878, 0x000000, 0x000000,
    0xFCFCFC, 0xA8E4FC, 0xC4D4FC, 0xD4C8FC, 0xFCC4FC, 0xFCC4D8, 0xFCBCB0, 0xFCD8A8,
    0xFCE4A0, 0xE0FCA0, 0xA8F0BC, 0xB0FCCC, 0x9CFCF0, 0xC4C4C4, 0x000000, 0x000000,
};

// The VS UniSystem palettes as indices into the built-in colours; kExtraBlue is a colour the
// built-in table lacks.
constexpr uint8 kRP2C04001Indices[64] = {
    0x35, kExtraBlue, 0x16, 0x22, 0x1C, 0x09, 0x0D, 0x15, 0x20, 0x00, 0x27, 0x05, 0x04,
    0x27, 0x08,       0x20, 0x21, 0x0D, 0x0D, 0x29, 0x3C, 0x32, 0x36, 0x12, 0x0D, 0x2B,
    0x0D, 0x0D,       0x20, 0x10, 0x24, 0x01, 0x0D, 0x31, 0x0D, 0x2A, 0x2C, 0x0C, 0x0D,
    0x0D, 0x0D,       0x07, 0x34, 0x06, 0x13, 0x02, 0x26, 0x0D, 0x0D, 0x19, 0x10, 0x0A,
    0x39, 0x0D,       0x37, 0x17, 0x0D, 0x11, 0x09, 0x0D, 0x39, 0x25, 0x18, 0x0D,
};
// Position is the colour number the game uses: entry 1 is 0x27, which picks FC9838, and entry 13
// is the extra blue.
constexpr uint8 kRP2C04002Indices[64] = {
    0x0D,       0x27, 0x18, 0x0D, 0x3A, 0x25, 0x0D, 0x31, 0x16, 0x13, 0x38, 0x34, 0x20,
    kExtraBlue, 0x0D, 0x0B, 0x0D, 0x21, 0x06, 0x0D, 0x1B, 0x29, 0x0D, 0x22, 0x0D, 0x24,
    0x0D,       0x2B, 0x0D, 0x08, 0x0D, 0x03, 0x0D, 0x36, 0x26, 0x33, 0x11, 0x0D, 0x10,
    0x02,       0x14, 0x0D, 0x00, 0x09, 0x12, 0x0D, 0x37, 0x20, 0x0D, 0x0D, 0x2A, 0x17,
    0x0C,       0x01, 0x15, 0x19, 0x0D, 0x2C, 0x07, 0x37, 0x0D, 0x05, 0x0A, 0x00,
};
constexpr uint8 kRP2C04003Indices[64] = {
    0x03, 0x0D, 0x0D, 0x00, 0x1A, 0x20, 0x31,       0x09, 0x01, 0x0D, 0x36, 0x08, 0x15,
    0x0D, 0x0D, 0x20, 0x22, 0x1C, 0x0D, 0x12,       0x19, 0x18, 0x17, 0x1B, 0x00, 0x0D,
    0x0D, 0x02, 0x16, 0x06, 0x0D, 0x35, kExtraBlue, 0x0D, 0x0D, 0x37, 0x0D, 0x27, 0x26,
    0x20, 0x29, 0x0D, 0x21, 0x24, 0x11, 0x0D,       0x0D, 0x0D, 0x2C, 0x0D, 0x0D, 0x0D,
    0x07, 0x2A, 0x28, 0x0D, 0x0A, 0x0D, 0x32,       0x37, 0x13, 0x0D, 0x0D, 0x0C,
};
constexpr uint8 kRP2C05004Indices[64] = {
    0x18, 0x0D, 0x1C, 0x28, 0x0D, 0x0D, 0x01, 0x17, 0x10, 0x0D, 0x2A, 0x0D, 0x36, 0x37, 0x1A, 0x0D,
    0x25, 0x0D, 0x12, 0x0D, 0x0D, 0x0D, 0x0D, 0x26, 0x0D, 0x0D, 0x22, 0x19, 0x0D, 0x0D, 0x3A, 0x21,
    0x05, 0x0A, 0x07, 0x02, 0x13, 0x0D, 0x00, 0x15, 0x0C, 0x0D, 0x11, 0x0D, 0x0D, 0x38, 0x0D, 0x0D,
    0x0D, 0x0D, 0x08, 0x16, 0x0D, 0x0D, 0x20, 0x3C, 0x0D, 0x27, 0x0D, 0x31, 0x29, 0x0D, 0x20, 0x09,
};
// The casts keep the low 8 bits of each shift: 0x4088FC becomes {64, 136, 252}.
constexpr Rgb ToRgb(uint32 rgb) {
  return {static_cast<uint8>(rgb >> 16), static_cast<uint8>(rgb >> 8), static_cast<uint8>(rgb)};
}

// Used only to initialise constexpr tables, so an index above kExtraBlue would read out of bounds
// during constant evaluation and stop the build.
constexpr Colours FromIndices(const uint8 (&indices)[64]) {
  Colours c{};
  for (int i = 0; i < 64; ++i) {
    c[i] = ToRgb(indices[i] == kExtraBlue ? kExtraBlueRgb : kDefaultColours[indices[i]]);
  }
  return c;
}

constexpr Colours kPalette = [] {
  Colours c{};
  for (int i = 0; i < 64; ++i) c[i] = ToRgb(kDefaultColours[i]);
  return c;
}();
constexpr Colours kRp2c04001 = FromIndices(kRP2C04001Indices);
constexpr Colours kRp2c04002 = FromIndices(kRP2C04002Indices);
constexpr Colours kRp2c04003 = FromIndices(kRP2C04003Indices);
constexpr Colours kRp2c05004 = FromIndices(kRP2C05004Indices);

// Chosen by pale; the last three select nothing.
constexpr std::array<const Colours*, 8> kPalPoint = {
    &kPalette, &kRp2c04001, &kRp2c04002, &kRp2c04003, &kRp2c05004, nullptr, nullptr, nullptr};

// The fixed colours of slots 0-6, for on-screen text.
constexpr std::array<Rgb, 7> kUnvPalette = {{{0, 0, 0},
                                             {252, 252, 208},
                                             {0, 0, 0},
                                             {116, 116, 144},
                                             {190, 0, 0},
                                             {51, 255, 51},
                                             {49, 14, 200}}};

// Emphasis multipliers for emphasis values 1-7, in units of 1/32768.
constexpr uint16 kRedMul[7] = {40599, 26017, 33390, 29655, 33521, 24281, 24576};
// 32768 stands for 1.0, so larger entries brighten and smaller ones darken. The last entry of each
// table, 24576, is three quarters, which makes emphasis 7 dim all channels alike.
constexpr uint16 kGreenMul[7] = {29982, 35586, 32112, 33619, 29753, 32342, 24576};
constexpr uint16 kBlueMul[7] = {24346, 28901, 21397, 41844, 32079, 3309, 24576};

// Each base is followed by 64 slots. The highest sum, 0xC0 + 63 = 0xFF, still fits the uint8 slot
// number.
constexpr uint8 kEmphasisSlots = 0x40;
constexpr uint8 kPlainSlots = 0x80;
constexpr uint8 kDimSlots = 0xC0;

Colours palettei;               // from the game's palette file
int32 ipalette = 0;             // palettei holds the file
Colours paletten;               // computed from tint and hue
Colours palettec;               // the front end's own palette
bool use_palettec = false;      // palettec stands in for the built-in palette
// Also null before the first VEKU_ResetPalette and when pale selects nothing; no game colours are
// sent then. It points at the table itself, so a table refilled in place shows its new colours at
// the next send.
const Colours* palo = nullptr;  // the active table; none for music files
// Once set to 1-7 it never returns to 0, because SetNESDeemph leaves before the assignment when d
// is 0.
uint8 lastd = 0;                // the emphasis whose variant slots 0x40-0x7F hold

bool IsNsf() { return GameInfo && GameInfo->type == GIT_NSF; }

// The product is formed in 32 bits and capped before narrowing, or bright colours would wrap to
// dark ones: 252 * 40599 >> 15 is 312, which becomes 255.
uint8 Scale(uint8 component, uint16 multiplier) {
  return static_cast<uint8>(std::min<uint32>(255, (uint32{component} * multiplier) >> 15));
}

void WritePalette() {
  for (size_t i = 0; i < kUnvPalette.size(); ++i) {
    VEKUD_SetPalette(static_cast<uint8>(i), kUnvPalette[i].r, kUnvPalette[i].g, kUnvPalette[i].b);
  }
  // The text colours above go out first, so on-screen text has its colours even when no table is
  // active.
  if (IsNsf() || !palo) return;
  for (uint8 i = 0; i < 64; ++i) {
    const Rgb& c = (*palo)[i];
    VEKUD_SetPalette(kPlainSlots + i, c.r, c.g, c.b);
  }
  // Forced, because passing lastd unforced would count as unchanged and leave both derived copies
  // made from the previous table.
  SetNESDeemph(lastd, 1);
}

// Clamping comes before the cast, since converting an out-of-range double to uint8 is undefined.
// 0.5 gives 128, 1.0 gives 256 and so 255, and negative values give 0.
uint8 ClampComponent(double v) {
  const double t = std::trunc(v * 256);
  return static_cast<uint8>(std::clamp(t, 0.0, 255.0));
}

}  // namespace

int32 ntsccol = 0;  // use the computed palette
int32 ntsctint = 56;
int32 ntschue = 72;

// A palette computed from the tint (saturation) and hue settings, row by row of luminance.
void CalculatePalette() {
  constexpr int kBr1[4] = {6, 9, 12, 12};
  constexpr double kBr2[4] = {0.29, 0.45, 0.73, 0.9};
  constexpr double kBr3[4] = {0.0, 0.24, 0.47, 0.77};
  // Hue angles in units of ten degrees, stepping by 30 degrees over columns 1-12. Columns 0 and
  // 13-15 have no saturation, so their angle has no effect.
  constexpr int kCols[16] = {0, 24, 21, 18, 15, 12, 9, 6, 3, 0, 33, 30, 27, 0, 0, 0};
  for (int x = 0; x < 4; ++x) {
    for (int z = 0; z < 16; ++z) {
      double s = 0;
      double luma = 0;
      if (z == 0) {
        luma = kBr1[x] / 12.0;
      } else if (z <= 12) {
        // The factor is 1/128, so tint 128 means full saturation and the initial 56 means 0.4375.
        // Columns 14 and 15 reach no branch and stay black.
        s = ntsctint * 0.0078125;
        luma = kBr2[x];
      } else if (z == 13) {
        luma = kBr3[x];
      }
      // Hue adds half a degree per step to a base of 300. With the initial settings, row 0 column
      // 1 has the angle 240 + 36 + 300 = 576, the same as 216 degrees, and comes out as {8, 90,
      // 164}.
      const double theta = ((kCols[z] * 10.0 + (ntschue * 0.5 + 300.0)) / 180.0) * std::numbers::pi;
      const double sin_t = std::sin(theta);
      const double cos_t = std::cos(theta);
      Rgb& c = paletten[x * 16 + z];
      c.r = ClampComponent(sin_t * s + luma);
      c.g = ClampComponent((luma - s * 27 / 53 * sin_t) + s * 10 / 53 * cos_t);
      c.b = ClampComponent(luma - s * cos_t);
    }
  }
  // Sends whatever palo points at, so a direct call while another table is active recomputes
  // paletten but resends that other table.
  WritePalette();
}

uint8 pale = 0;

void VEKU_LoadGamePalette() {
  // Cleared first, so that a game without a file does not inherit the table of the previous one.
  ipalette = 0;
  const std::string name = VEKU_MakeFName(kSidePalette, 0, nullptr);
  FILE* fp = VEKUD_UTF8fopen(name.c_str(), "rb");
  if (!fp) return;
  // A file shorter than a whole table changes only the colours it holds.
  palettei = kPalette;
  // The count is in bytes: 96 bytes replace colours 0-31, and a length not divisible by three
  // replaces part of a colour. An empty file still counts as loaded and gives the built-in
  // colours.
  std::fread(palettei.data(), 1, sizeof palettei, fp);
  std::fclose(fp);
  ipalette = 1;
}

// The order of the tests is the precedence: music files show no table, then the game's own file
// wins over the computed palette, and that over the built-in ones.
void VEKU_ResetPalette() {
  if (!GameInfo) return;
  if (IsNsf()) {
    palo = nullptr;
  } else if (ipalette) {
    palo = &palettei;
  } else if (ntsccol && !PAL && GameInfo->type != GIT_VSUNI) {
    // Must be set before the call, which ends by sending the active table. The return avoids
    // sending it twice.
    palo = &paletten;
    CalculatePalette();
    return;
  } else {
    palo = pale < kPalPoint.size() ? kPalPoint[pale] : nullptr;
    // The front end's palette replaces only the default table; a VS UniSystem table chosen by pale
    // stays in force.
    if (pale == 0 && use_palettec) palo = &palettec;
  }
  WritePalette();
}

// The bytes are copied, so the caller's buffer need not outlive the call.
void VEKU_SetBasePalette(const uint8* rgb) {
  use_palettec = rgb != nullptr;
  if (!rgb) return;
  for (size_t i = 0; i < palettec.size(); ++i) {
    palettec[i] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
  }
}

// The values are stored before the reset because CalculatePalette reads them from there. They are
// kept even when another table takes precedence.
void VEKUI_SetNTSCTH(int n, int tint, int hue) {
  ntsctint = tint;
  ntschue = hue;
  ntsccol = n;
  VEKU_ResetPalette();
}

void SetNESDeemph(uint8 d, int force) {
  if (!palo) return;
  if (force) {
    for (uint8 i = 0; i < 64; ++i) {
      const Rgb& c = (*palo)[i];
      // Multiplication binds tighter than the shift and is done in int, so nothing overflows: 252
      // gives 189.
      VEKUD_SetPalette(kDimSlots + i, c.r * 3 >> 2, c.g * 3 >> 2, c.b * 3 >> 2);
    }
  } else if (d == lastd) {
    return;
  }
  // Without emphasis the slots keep the variant of the last frame that had some.
  if (d == 0) return;
  for (uint8 i = 0; i < 64; ++i) {
    const Rgb& c = (*palo)[i];
    // The tables have no entry for emphasis 0, hence d - 1; d must not exceed 7.
    VEKUD_SetPalette(kEmphasisSlots + i, Scale(c.r, kRedMul[d - 1]), Scale(c.g, kGreenMul[d - 1]),
                     Scale(c.b, kBlueMul[d - 1]));
  }
  lastd = d;
}
