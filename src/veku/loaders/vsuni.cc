#include "veku/loaders/vsuni.h"

#include <array>
#include <cstring>

#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/frontend/commands.h"
#include "veku/input/input.h"
#include "veku/ppu/palette.h"
#include "veku/state/state.h"

namespace {

constexpr uint8 kCoinFrames = 6;

// Bits of a row's options.
constexpr uint8 kOptionZapper = 0x01;  // light gun on port 1, nothing on port 2
constexpr uint8 kOptionSwap = 0x02;    // the pads exchange all but Select and Start
constexpr uint8 kOptionPresetDip = 0x10;

constexpr uint8 kSelectStart = 0x0C;
constexpr int32 kVsSpecial = 3;  // the game record's special-system value of a VS game

enum Variant : uint8 {
  kPalette1 = 1,
  kPalette4 = 4,
  kSwapControl = 6,  // $2000 and $2001 exchanged
  kMightyBombJack = 7,
  kGumshoe = 8,
  kTopGun = 9,
};

struct VSGameEntry {
  const char* name;
  uint64 md5partial;
  int32 mapper;
  uint8 mirroring;
  uint8 ppu;
  uint8 ioption;
  uint8 predip;
};

constexpr uint64 kTkoBoxing = 0x6e1ee06171d8ce3aULL;
constexpr uint64 kRbiBaseball = 0x6a02d345812938afULL;
constexpr uint64 kSuperXevious = 0x2d396247cf58f9faULL;

constexpr VSGameEntry VSUniGames[] = {
    {"Baseball", 0x691d4200ea42be45ULL, 99, 2, 1, 0, 0},
    {"Battle City", 0x8540949d74c4d0ebULL, 99, 2, 1, 0, 0},
    {"Battle City(Bootleg)", 0x8093cbe7137ac031ULL, 99, 2, 1, 0, 0},
    {"Clu Clu Land", 0x1b8123218f62b1eeULL, 99, 2, 4, 0x02, 0},
    {"Dr Mario", 0xe1af09c477dc0081ULL, 1, 0, 3, 0x02, 0},
    {"Duck Hunt", 0x47735d1e5f1205bbULL, 99, 2, 5, 0x01, 0},
    {"Excitebike", 0x3dcd1401bcafde77ULL, 99, 2, 3, 0, 0},
    {"Excitebike (J)", 0x7ea51c9d007375f0ULL, 99, 2, 4, 0, 0},
    {"Freedom Force", 0xed96436bd1b5e688ULL, 4, 0, 1, 0x01, 0},
    {"Stroke and Match Golf", 0x612325606e82bc66ULL, 99, 2, 2, 0x12, 0x01},
    {"Goonies", 0x3b0085c4ff29098eULL, 151, 1, 3, 0, 0},
    {"Gradius", 0x50687ae63bdad976ULL, 151, 1, 1, 0x02, 0},
    {"Gumshoe", 0xb8500780bf69ce29ULL, 99, 2, 8, 0x01, 0},
    {"Hogan's Alley", 0xd78b7f0bb621fb45ULL, 99, 2, 1, 0x01, 0},
    {"Ice Climber", 0xd21e999513435e2aULL, 99, 2, 4, 0x02, 0},
    {"Ladies Golf", 0x781b24be57ef6785ULL, 99, 2, 2, 0x12, 0x01},
    {"Mach Rider", 0x015672618af06441ULL, 99, 2, 2, 0, 0},
    {"Mach Rider (J)", 0xa625afb399811a8aULL, 99, 2, 1, 0, 0},
    {"Mighty Bomb Jack", 0xe6a89f4873fac37bULL, 0, 2, 7, 0, 0},
    {"Ninja Jajamaru Kun", 0xb26a2c31474099c0ULL, 99, 2, 6, 0x02, 0},
    {"Pinball", 0xc5f49d3de7f2e9b8ULL, 99, 2, 1, 0x10, 0x01},
    {"Pinball (J)", 0x66ab1a3828cc901cULL, 99, 2, 5, 0x10, 0x01},
    {"Platoon", 0x160f237351c19f1fULL, 68, 1, 1, 0, 0},
    {"RBI Baseball", kRbiBaseball, 4, 1, 1, 0x02, 0},
    {"Soccer", 0xd4e7a9058780eda3ULL, 99, 2, 3, 0x02, 0},
    {"Star Luster", 0x8360e134b316d94cULL, 99, 2, 5, 0, 0},
    {"Stroke and Match Golf (J)", 0x869bb83e02509747ULL, 99, 2, 5, 0x12, 0x01},
    {"Super Sky Kid", 0x78d04c1dd4ec0101ULL, 4, 1, 5, 0x12, 0x20},
    {"Super Xevious", kSuperXevious, 206, 0, 1, 0, 0},
    {"Tetris", 0x531a5e8eea4ce157ULL, 99, 2, 5, 0x10, 0x20},
    {"Top Gun", 0xf1dea36e6a7b531dULL, 2, 0, 9, 0, 0},
    {"VS Castlevania", 0x92fd6909c81305b9ULL, 2, 1, 2, 0, 0},
    {"VS Slalom", 0x4889b5a50a623215ULL, 0, 1, 2, 0, 0},
    {"VS Super Mario Bros", 0x39d8cfa788e20b6cULL, 99, 2, 4, 0, 0},
    {"VS TKO Boxing", kTkoBoxing, 4, 1, 3, 0x10, 0},
    {nullptr, 0, 0, 0, 0, 0, 0},
};

using Sequence = std::array<uint8, 32>;

// What the boards' response register at $5E01 answers, entry by entry.
constexpr std::array<Sequence, 2> secdata = {{
    {0xFF, 0xBF, 0xB7, 0x97, 0x97, 0x17, 0x57, 0x4F, 0x6F, 0x6B, 0xEB,
     0xA9, 0xB1, 0x90, 0x94, 0x14, 0x56, 0x4E, 0x6F, 0x6B, 0xEB, 0xA9,
     0xB1, 0x90, 0xD4, 0x5C, 0x3E, 0x26, 0x87, 0x83, 0x13, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x6F, 0x00,
     0x00, 0x00, 0x00, 0x94, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
}};

const VSGameEntry* curvs = nullptr;
uint8 curppu = 0;
uint64 curmd5 = 0;
const Sequence* secptr = nullptr;
uint8 VSindex = 0;
uint8 xevselect = 0;  // not cleared at power-on
readfunc OldReadPPU = nullptr;
writefunc OldWritePPU[2] = {nullptr, nullptr};
bool DIPS = false;

uint8 VSSecRead(uint32 A) {
  if (A == 0x5E00) {
    VSindex = 0;
    return X.dataBus;
  }
  return (*secptr)[VSindex++ & 31];
}

uint8 StatusWithLowBits(uint32 A, uint8 low) {
  return static_cast<uint8>((OldReadPPU(A) & 0xC0) | low);
}
uint8 A2002_Topgun(uint32 A) { return StatusWithLowBits(A, 0x1B); }
uint8 A2002_Gumshoe(uint32 A) { return StatusWithLowBits(A, 0x1C); }
uint8 A2002_MBJ(uint32 A) { return StatusWithLowBits(A, 0x3D); }

void B2000_2001_2C05(uint32 A, uint8 V) {
  if (A & 1) {
    OldWritePPU[0](0x2000, V);
  } else {
    OldWritePPU[1](0x2001, V);
  }
}

uint8 XevRead(uint32 A) {
  switch (A) {
    case 0x54FF:
      return 0x05;
    case 0x5567:
      xevselect ^= 1;
      return xevselect ? 0x37 : 0x3E;
    case 0x5678:
      return xevselect ? 0x00 : 0x01;
    case 0x578F:
      return xevselect ? 0xD1 : 0x89;
    default:
      return X.dataBus;
  }
}

// The DIP panel's geometry, in frame pixels.
constexpr int kFrameWidth = 256;
constexpr int kPanelX = 164, kPanelY = 12, kPanelW = 72, kPanelH = 24;
constexpr int kSwitchX = 170, kSwitchY = 16, kSwitchW = 4, kSwitchH = 16, kSwitchStep = 8;
constexpr int kKnobOnY = 17, kKnobOffY = 27, kKnobSize = 4;

void Fill(uint8* frame, int x, int y, int w, int h, uint8 colour) {
  for (int row = y; row < y + h; ++row) std::memset(frame + row * kFrameWidth + x, colour, w);
}

}  // namespace

uint8 vsdip = 0;
uint8 coinon = 0;

SFORMAT VEKUVSUNI_STATEINFO[] = {
    StateRow("vsdp", vsdip),
    StateRow("coin", coinon),
    StateRow("vsin", VSindex),
    StateRow("xevs", xevselect),
    {},
};

void VEKU_VSUniCheck(uint64 md5partial, int32* mapper, uint8* mirroring) {
  for (const VSGameEntry* vs = VSUniGames; vs->name; ++vs) {
    if (vs->md5partial != md5partial) continue;
    if (vs->ppu >= kPalette1 && vs->ppu <= kPalette4) pale = vs->ppu;
    *mapper = vs->mapper;
    *mirroring = vs->mirroring;
    if (GameInfo) {
      GameInfo->type = GIT_VSUNI;
      GameInfo->specialChip = kVsSpecial;
      GameInfo->expansionInput = SIFC_NONE;
      if (vs->ioption & kOptionZapper) {
        GameInfo->input[0] = SI_ZAPPER;
        GameInfo->input[1] = SI_NONE;
      } else {
        GameInfo->input[0] = GameInfo->input[1] = SI_GAMEPAD;
      }
    }
    curppu = vs->ppu;
    curmd5 = md5partial;
    secptr = nullptr;
    if (md5partial == kTkoBoxing) secptr = &secdata[0];
    if (md5partial == kRbiBaseball) secptr = &secdata[1];
    vsdip = (vs->ioption & kOptionPresetDip) ? vs->predip : 0;
    curvs = vs;
    return;
  }
}

void VEKU_VSUniPower() {
  coinon = 0;
  VSindex = 0;
  if (secptr) SetReadHandler(0x5E00, 0x5E01, VSSecRead);
  if (curppu == kTopGun || curppu == kGumshoe || curppu == kMightyBombJack) {
    OldReadPPU = GetReadHandler(0x2002);
    SetReadHandler(0x2002, 0x2002,
                   curppu == kTopGun    ? A2002_Topgun
                   : curppu == kGumshoe ? A2002_Gumshoe
                                        : A2002_MBJ);
  }
  if (curppu >= kSwapControl && curppu <= kTopGun) {
    OldWritePPU[0] = GetWriteHandler(0x2000);
    OldWritePPU[1] = GetWriteHandler(0x2001);
    SetWriteHandler(0x2000, 0x2001, B2000_2001_2C05);
  }
  if (curmd5 == kSuperXevious) SetReadHandler(0x5400, 0x57FF, XevRead);
}

void VEKU_VSUniCoin() { coinon = kCoinFrames; }

void VEKU_VSUniToggleDIP(int n) { vsdip ^= static_cast<uint8>(1u << (n & 7)); }

void VEKU_VSUniSwap(uint8* j0, uint8* j1) {
  if (curvs == nullptr || !(curvs->ioption & kOptionSwap)) return;
  const uint8 a = *j0, b = *j1;
  *j0 = static_cast<uint8>((a & kSelectStart) | (b & ~kSelectStart));
  *j1 = static_cast<uint8>((b & kSelectStart) | (a & ~kSelectStart));
}

// Through the command layer, so that a recorded movie and a network peer see the toggle too.
void VEKUI_VSUniSetDIP(int n, int state) {
  if (((vsdip >> (n & 7)) & 1) != (state ? 1 : 0)) VEKUI_VSUniToggleDIP(n);
}

uint8 VEKUI_VSUniGetDIPs() { return vsdip; }

void VEKUI_VSUniToggleDIPView() { DIPS = !DIPS; }

void VEKU_VSUniDraw(uint8* frame) {
  if (!DIPS || frame == nullptr) return;
  Fill(frame, kPanelX, kPanelY, kPanelW, kPanelH, 0);
  for (int n = 0; n < 8; ++n) {
    const int x = kSwitchX + kSwitchStep * n;
    Fill(frame, x, kSwitchY, kSwitchW, kSwitchH, 1);
    Fill(frame, x, (vsdip >> n) & 1 ? kKnobOnY : kKnobOffY, kKnobSize, kKnobSize, 0);
  }
}
