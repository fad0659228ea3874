// One maker's boards: the 74LS374N and 8259 command/data boards, the one-register boards and
// two boards with a register at the $0102 address pattern. They share one set of registers.
#include "veku/boards/board.h"

namespace {

// The boards share these slots but give them different meanings: on the 374N slot 0 is PRG, slots
// 1, 3 and 4 hold CHR bits and slot 2 mirroring, while an 8259 write picks the slot by command
// number.
uint8 latch[8];
uint8 cmd = 0;
uint8 dip = 0;
int chr_type = 0;  // 8259 variant, 0 to 3 for A to D
// Must be set before a one-register board powers on, because both power functions and both write
// handlers call through it without a null check.
void (*WSync)() = nullptr;

SFORMAT StateLatch1[] = {{latch, 1, "LATC"}, {nullptr, 0, nullptr}};
SFORMAT State374N[] = {
    {latch, 5, "LATC"}, {&cmd, 1, "CMD"}, {&dip, 1, "DIP"}, {nullptr, 0, nullptr}};
SFORMAT State374NA[] = {{latch, 5, "LATC"}, {&cmd, 1, "CMD"}, {nullptr, 0, nullptr}};
SFORMAT State8259[] = {{latch, 8, "LATC"}, {&cmd, 1, "CMD"}, {nullptr, 0, nullptr}};

uint8 OpenBus() { return X.dataBus; }
// Looks only at address bits 14, 8 and 0, so $4100 selects a command and $4101 carries data; the
// writers treat every other address they receive as data too.
bool IsCommand(uint32 A) { return (A & 0x4101) == 0x4100; }

// Each game starts from the registers of a freshly started program, whatever ran before it.
void Install(CartInfo* info, const BoardSetup& setup) {
  for (uint8& l : latch) l = 0;
  cmd = 0;
  dip = 0;
  InstallBoard(info, setup);
}

void MirrorCode(uint8 m) {
  switch (m & 3) {
    case 0:
      setmirror(MI_V);
      break;
    case 1:
      setmirror(MI_H);
      break;
    case 2:
      setmirrorw(0, 1, 1, 1);
      break;
    default:
      setmirror(MI_0);
      break;
  }
}

// 74LS374N

void Sync374N() {
  setprg32(0x8000, latch[0]);
  // The three parts occupy separate bits: latch[1] gives bits 0-1, latch[4] bit 2 and latch[3] bit
  // 3. Values 2, 4 and 8 therefore select bank 14.
  setchr8(latch[3] | latch[1] | latch[4]);
  MirrorCode(latch[2]);
}

void Write374N(uint32 A, uint8 V) {
  if (IsCommand(A)) {
    cmd = V & 7;
    return;
  }
  switch (cmd) {
    case 2:
      // One data bit drives two things here, the PRG bank and CHR bit 3; command 5 can later
      // replace the PRG bank without touching the CHR bit.
      latch[0] = V & 1;
      latch[3] = (V & 1) << 3;
      break;
    case 4:
      latch[4] = (V & 1) << 2;
      break;
    case 5:
      latch[0] = V & 7;
      break;
    case 6:
      latch[1] = V & 3;
      break;
    case 7:
      latch[2] = V >> 1;
      break;
    default:
      break;
  }
  Sync374N();
}

uint8 Read374N(uint32 A) {
  // The complement of the command's low six bits, with bit 0 flipped while dip is 1: command 5
  // reads back as $3A, or $3B after one reset.
  if ((A & 0x4100) == 0x4100) return (~cmd & 0x3F) ^ dip;
  return OpenBus();
}

// Leaves cmd alone, so the command selected before a reset still applies to the next data write.
void ClearData374N() {
  for (int i = 0; i < 5; ++i) latch[i] = 0;
}

void Power374N() {
  dip = 0;
  ClearData374N();
  Sync374N();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x4100, 0x7FFF, Write374N);
  SetReadHandler(0x4100, 0x5FFF, Read374N);
}

void Reset374N() {
  // Each reset flips the bit that Read374N mixes into its answer; power returns it to 0.
  dip ^= 1;
  ClearData374N();
  Sync374N();
}

// 74LS374NA

void Sync374NA() {
  setprg32(0x8000, latch[0]);
  setchr8(latch[1]);
  MirrorCode(latch[2]);
}

void Write374NA(uint32 A, uint8 V) {
  if (IsCommand(A)) {
    cmd = V & 7;
    return;
  }
  switch (cmd) {
    case 0:
      latch[0] = 0;
      latch[1] = 3;
      break;
    case 2:
      // Only stored for now: the CHR bank does not change until a command 6 write merges this bit
      // in.
      latch[3] = (V & 1) << 3;
      break;
    case 4:
      latch[1] = (V & 3) | (latch[1] & 6);
      break;
    case 5:
      latch[0] = V & 1;
      break;
    case 6:
      // Keeps bit 0, takes bits 1-2 from the data and bit 3 from the last command 2. With latch[1]
      // at 3, latch[3] at 8 and V at 2 the bank becomes 1 | 8 | 4 = 13.
      latch[1] = (latch[1] & 1) | latch[3] | ((V & 3) << 1);
      break;
    case 7:
      latch[2] = V & 1;
      break;
    default:
      break;
  }
  Sync374NA();
}

void Power374NA() {
  latch[0] = latch[2] = latch[3] = latch[4] = 0;
  latch[1] = 3;
  Sync374NA();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x4100, 0x7FFF, Write374NA);
}

// 8259 A to D

void Sync8259() {
  setprg32(0x8000, latch[5] & 7);
  if (UNIFchrrama == nullptr) {
    for (uint32 i = 0; i < 4; ++i) {
      // With bit 0 of latch[7] set, variants A to C use latch[0] for all four windows; variant D
      // ignores x and reads its own latch.
      const uint8 x = latch[7] & 1 ? latch[0] : latch[i];
      // latch[4] supplies bits 3-5. With latch[4] = 2 and x = 5, b is 21: window 1 then gets bank
      // 43 on A, 21 on B and 85 on C.
      const uint32 b = ((latch[4] & 7) << 3) | (x & 7);
      switch (chr_type) {
        case 0:
          setchr2(0x800 * i, (b << 1) | (i & 1));
          break;
        case 1:
          setchr2(0x800 * i, b);
          break;
        case 2:
          setchr2(0x800 * i, (b << 2) | (i & 3));
          break;
        default: {
          // Variant D maps 1 KiB windows. Windows 1 to 3 each take their own bit of latch[4] as
          // bank bit 4, and window 3 also takes bit 3 from latch[6], so latches 3, 4 and 6 holding
          // 5, 4 and 1 give bank 29. Window 0 can reach only banks 0-7.
          uint32 c = latch[i] & 7;
          if (i == 1) c |= (latch[4] & 1) << 4;
          if (i == 2) c |= (latch[4] & 2) << 3;
          if (i == 3) c |= ((latch[4] & 4) << 2) | ((latch[6] & 1) << 3);
          setchr1(0x400 * i, c);
          setchr4(0x1000, kLastBank);
          break;
        }
      }
    }
  }
  // Bit 0 forces vertical mirroring; otherwise bits 1-2 are the mirroring code, so 2 means
  // horizontal.
  if (latch[7] & 1) {
    setmirror(MI_V);
  } else {
    MirrorCode(latch[7] >> 1);
  }
}

void Write8259(uint32 A, uint8 V) {
  if (IsCommand(A)) {
    cmd = V;
  } else {
    // The command is stored whole and masked only here, which keeps the index inside the eight
    // latches even for a command byte from a loaded state.
    latch[cmd & 7] = V;
    Sync8259();
  }
}

void Power8259() {
  cmd = 0;
  for (uint8& l : latch) l = 0;
  // Has to be mapped here because Sync8259 leaves CHR alone when UNIFchrrama is set.
  setchr8(0);
  Sync8259();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x4100, 0x7FFF, Write8259);
}

void Init8259(CartInfo* info, int type) {
  // The variant is not part of the saved state, so it has to come from here, before any sync can
  // run.
  chr_type = type;
  Install(info, {.power = Power8259, .sync = Sync8259, .state = State8259});
}

// One-register boards

void SyncSA0161M() {
  // Bit 3 is the PRG bank and bits 0-2 the CHR bank: $0D maps PRG 1 and CHR 5.
  setprg32(0x8000, (latch[0] >> 3) & 1);
  setchr8(latch[0] & 7);
}
void SyncSA72007() {
  setprg32(0x8000, 0);
  setchr8(latch[0] >> 7);
}
void SyncSA72008() {
  setprg32(0x8000, (latch[0] >> 2) & 1);
  setchr8(latch[0] & 3);
}
void SyncSA009() {
  setprg32(0x8000, 0);
  setchr8(latch[0] & 1);
}

void LowRangeWrite(uint32 A, uint8 V) {
  // Only addresses with bit 8 set reach the register: $4100 and $4300 do, $4200 does not.
  if (A & 0x100) {
    latch[0] = V;
    WSync();
  }
}
void HighRangeWrite(uint32 /*A*/, uint8 V) {
  latch[0] = V;
  WSync();
}

void LowRangePower() {
  latch[0] = 0;
  WSync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x4100, 0x5FFF, LowRangeWrite);
}
void HighRangePower() {
  latch[0] = 0;
  WSync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, HighRangeWrite);
}

void RunSync() { WSync(); }

void OneRegisterInit(CartInfo* info, void (*sync)(), void (*power)()) {
  WSync = sync;
  Install(info, {.power = power, .sync = RunSync, .state = StateLatch1});
}

// TCU01 and TCU02

bool IsTcuRegister(uint32 A) { return (A & 0x103) == 0x102; }

void SyncTCU01() {
  // PRG bit 0 comes from register bit 2 and PRG bit 1 from register bit 7; CHR uses bits 3-6. A
  // write of $8C maps PRG 3 and CHR 1.
  setprg32(0x8000, ((latch[0] >> 2) & 1) | ((latch[0] & 0x80) >> 6));
  setchr8((latch[0] >> 3) & 0x0F);
}
void WriteTCU01(uint32 A, uint8 V) {
  if (IsTcuRegister(A)) {
    latch[0] = V;
    SyncTCU01();
  }
}
// Maps its banks at power: without that nothing is mapped until the first write.
void PowerTCU01() {
  latch[0] = 0;
  SyncTCU01();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x4100, 0xFFFF, WriteTCU01);
}

void SyncTCU02() {
  setprg32(0x8000, 0);
  setchr8(latch[0] & 3);
}
void WriteTCU02(uint32 A, uint8 V) {
  if (IsTcuRegister(A)) {
    // The sum wraps at 8 bits, so $FE is stored as 1. Both the CHR bank and ReadTCU02 use this
    // adjusted value, not the byte written.
    latch[0] = static_cast<uint8>(V + 3);
    SyncTCU02();
  }
}
uint8 ReadTCU02(uint32 /*A*/) { return (OpenBus() & 0xC0) | (latch[0] & 0x3F); }
void PowerTCU02() {
  latch[0] = 0;
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetReadHandler(0x4100, 0x4100, ReadTCU02);
  SetWriteHandler(0x4100, 0xFFFF, WriteTCU02);
  SyncTCU02();
}

// TCA01

uint8 ReadTCA01(uint32 A) {
  // Answers with the complement of the address's low six bits, so $4105 gives $3A there; the top
  // two bits come from the data bus.
  if ((A & 0x4100) == 0x4100) return (OpenBus() & 0xC0) | (~A & 0x3F);
  return OpenBus();
}
// Nothing can change these banks afterwards: the board installs no write handler, which is why its
// init passes neither a sync nor a state table.
void PowerTCA01() {
  setprg16(0x8000, 0);
  setprg16(0xC000, 1);
  setchr8(0);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetReadHandler(0x4100, 0x5FFF, ReadTCA01);
}

}  // namespace

void S74LS374N_Init(CartInfo* info) {
  Install(info, {.power = Power374N, .reset = Reset374N, .sync = Sync374N, .state = State374N});
}
void S74LS374NA_Init(CartInfo* info) {
  Install(info, {.power = Power374NA, .sync = Sync374NA, .state = State374NA});
}
void S8259A_Init(CartInfo* info) { Init8259(info, 0); }
void S8259B_Init(CartInfo* info) { Init8259(info, 1); }
void S8259C_Init(CartInfo* info) { Init8259(info, 2); }
void S8259D_Init(CartInfo* info) { Init8259(info, 3); }
void SA0161M_Init(CartInfo* info) { OneRegisterInit(info, SyncSA0161M, LowRangePower); }
void SA72007_Init(CartInfo* info) { OneRegisterInit(info, SyncSA72007, LowRangePower); }
void SA72008_Init(CartInfo* info) { OneRegisterInit(info, SyncSA72008, LowRangePower); }
void SA009_Init(CartInfo* info) { OneRegisterInit(info, SyncSA009, LowRangePower); }
// SA0036 and SA0037 reuse the bank decoding of SA72007 and SA0161M, but their register answers at
// $8000-$FFFF.
void SA0036_Init(CartInfo* info) { OneRegisterInit(info, SyncSA72007, HighRangePower); }
void SA0037_Init(CartInfo* info) { OneRegisterInit(info, SyncSA0161M, HighRangePower); }
void TCU01_Init(CartInfo* info) {
  Install(info, {.power = PowerTCU01, .sync = SyncTCU01, .state = StateLatch1});
}
void TCU02_Init(CartInfo* info) {
  Install(info, {.power = PowerTCU02, .sync = SyncTCU02, .state = StateLatch1});
}
void TCA01_Init(CartInfo* info) { Install(info, {.power = PowerTCA01}); }
