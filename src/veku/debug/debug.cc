/*
 * Decides, before an instruction runs, whether emulation should pause, and supplies the opcode
 * tables and address lookups this takes. DebugCycle decodes the bytes at the PC, tests the cycle
 * and instruction limits, then pending step requests, then the user's entries, and hands matches
 * to BreakHit. NewBreak and checkCondition fill those entries; numWPs, which they leave alone,
 * says how many of them are walked. The instruction has not executed yet at that point, so operand
 * and stack addresses are worked out from the registers as they stand. Memory is read through
 * GetMem, which answers for picture-unit registers without calling their handlers.
 */
#include "veku/debug/debug.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/opcodes.h"
#include "veku/cpu/x6502.h"
#include "veku/debug/cdlog.h"
#include "veku/loaders/nsf.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/ppu_state.h"

namespace {

using veku::cpu::Access;
using veku::cpu::kOpcodes;
using veku::cpu::Mnemonic;
using veku::cpu::Mode;

// Groups the addressing modes by how EffectiveAddress has to combine operand bytes and index
// registers. OPT_NONE also makes opbrktype 0 for the opcode.
constexpr uint8 OperandType(int op) {
  const veku::cpu::Opcode& o = kOpcodes[op];
  switch (o.mode) {
    case Mode::kIndirectX:
      return OPT_INDX;
    case Mode::kZeroPage:
      return OPT_ZP;
    case Mode::kAbsolute:
      // JMP and JSR name where to go, not a byte they touch.
      return (o.mnemonic == Mnemonic::kJmp || o.mnemonic == Mnemonic::kJsr) ? OPT_NONE : OPT_ABS;
    case Mode::kIndirect:
      return OPT_ABS;  // the pointer is read
    case Mode::kIndirectY:
      return OPT_INDY;
    case Mode::kZeroPageX:
      return OPT_ZPX;
    case Mode::kAbsoluteY:
      return OPT_ABSY;
    case Mode::kAbsoluteX:
      return OPT_ABSX;
    case Mode::kZeroPageY:
      return OPT_ZPY;
    default:
      return OPT_NONE;
  }
}

// Undocumented opcodes get 0 whatever `f` would say; in opsize that 0 is what DebugCycle tests for
// break_on_bad_op.
template <typename F>
constexpr std::array<uint8, 256> Table(F f) {
  std::array<uint8, 256> t{};
  for (int op = 0; op < 256; ++op) t[op] = veku::cpu::IsDocumented(op) ? f(op) : 0;
  return t;
}

DebuggerState dbgstate;

constexpr uint16 kStackPage = 0x100;
constexpr int kRunToAddress = kMaxWatchpoints;

// numWPs is a plain global that other code can set, so it is clamped to 0-64; loops bounded by
// this never reach the run-to entry at index 64.
int UserEntries() { return numWPs < 0 ? 0 : (numWPs > kMaxWatchpoints ? kMaxWatchpoints : numWPs); }

// Both ends count: $0200 to $02FF matches $02FF but not $0300. A non-zero end below the start
// matches nothing.
bool Covers(const watchpointinfo& wp, uint32 a) {
  return wp.end_addr ? (a >= wp.start_addr && a <= wp.end_addr) : a == wp.start_addr;
}

uint64 CycleTime() { return timestampbase + static_cast<uint64>(timestamp); }

// The address the instruction's data operand names, as the CPU forms it: indexing within the
// zero page and zero-page pointers wrap inside it.
uint16 EffectiveAddress(const uint8* b) {
  // The high byte's address is cut to 8 bits, so a pointer at $FF takes its low byte from $FF and
  // its high byte from $00.
  const auto zp = [](uint8 z) {
    return static_cast<uint16>(GetMem(z) | GetMem(static_cast<uint8>(z + 1)) << 8);
  };
  const uint16 absolute = b[1] | b[2] << 8;
  switch (optype[b[0]]) {
    case OPT_INDX:
      // The index is added before the pointer is fetched and wraps: operand $F0 with X = $20 uses
      // the pointer at $10. For OPT_INDY the index is added to the fetched pointer instead.
      return zp(static_cast<uint8>(b[1] + X.X));
    case OPT_ZP:
      return b[1];
    case OPT_ABS:
      // For an indirect JMP this is the address of the pointer, not the jump's target.
      return absolute;
    case OPT_INDY:
      return static_cast<uint16>(zp(b[1]) + X.Y);
    case OPT_ZPX:
      return static_cast<uint8>(b[1] + X.X);
    case OPT_ZPY:
      return static_cast<uint8>(b[1] + X.Y);
    case OPT_ABSX:
      return static_cast<uint16>(absolute + X.X);
    case OPT_ABSY:
      return static_cast<uint16>(absolute + X.Y);
    default:
      return 0;
  }
}

// The old string is freed before the copy is made, so `text` must not point into it.
void Replace(char** field, const char* text) {
  std::free(*field);
  *field = text ? strdup(text) : nullptr;
}

// The stack bytes an instruction pushes or pulls itself.
struct StackOperation {
  uint8 kind = 0;  // WP_W, WP_R, or 0 for none
  int count = 0;
  uint16 addresses[3] = {};
  // The parameter is 8 bits wide, so S + 1 with S = $FF becomes $00 and gives $0100, wrapping
  // within the stack page as the CPU does.
  void Add(uint8 s) { addresses[count++] = kStackPage + s; }
};

}  // namespace

const std::array<uint8, 256> opsize = Table(
    [](int op) { return static_cast<uint8>(veku::cpu::InstructionLength(kOpcodes[op].mode)); });
const std::array<uint8, 256> optype = Table(OperandType);
const std::array<uint8, 256> opbrktype = Table([](int op) -> uint8 {
  // An operand that is no address (immediate, accumulator, branch) is no data access.
  if (OperandType(op) == OPT_NONE) return 0;
  switch (veku::cpu::InfoOf(kOpcodes[op].mnemonic).access) {
    case Access::kRead:
      return WP_R;
    case Access::kWrite:
      return WP_W;
    case Access::kReadModifyWrite:
      return WP_R | WP_W;
    default:
      return 0;
  }
});

watchpointinfo watchpoint[kMaxWatchpoints + 1];
int numWPs = 0;

bool break_on_cycles = false;
uint32 break_cycles_limit = 0;
uint64 total_cycles_base = 0;
uint64 delta_cycles_base = 0;
bool break_on_instructions = false;
uint32 break_instructions_limit = 0;
uint32 total_instructions = 0;
uint32 delta_instructions = 0;

uint8 StackAddrBackup = 0xFD;  // the stack pointer after power-on
uint16 StackNextIgnorePC = 0xFFFF;

int vblankScanLines = 0;
int vblankPixel = 0;

int checkCondition(const char* text, int num) {
  if (num < 0 || num > kMaxWatchpoints) return 1;
  watchpointinfo& wp = watchpoint[num];
  // The old condition goes before the new text is parsed. A parse failure therefore leaves the
  // entry's flags as they are but no condition, and condition() then gives 1 for it.
  freeTree(wp.cond_tree);
  wp.cond_tree = nullptr;
  Replace(&wp.cond_text, nullptr);
  if (text == nullptr || text[std::strspn(text, " ")] == 0) return 0;
  wp.cond_tree = generateCondition(text);
  if (wp.cond_tree == nullptr) return 2;
  Replace(&wp.cond_text, text);
  return 0;
}

int NewBreak(const char* name, int start, int end, uint32 type, const char* cond, uint32 num,
             bool enable) {
  // `num` is unsigned, so a negative index passed in turns into a huge one and is refused as well.
  // Index 64 is kept for the run-to request.
  if (num >= kMaxWatchpoints) return 1;
  watchpointinfo& wp = watchpoint[num];
  wp.start_addr = static_cast<uint16>(start);
  // An explicit end of 0 is stored just like -1 and means a single address.
  wp.end_addr = end == -1 ? 0 : static_cast<uint16>(end);
  uint8 flags = enable ? WP_E : 0;
  flags |= type & (WP_R | WP_F | WP_W | WP_X);
  for (const uint8 memory : {BT_P, BT_S}) {
    // DebugCycle's access mask always contains WP_X, so an entry for these memories that kept the
    // flag would match reads and writes alike.
    if (type & memory) flags = (flags | memory) & ~WP_X;
  }
  wp.flags = flags;
  Replace(&wp.description, name ? name : "");
  return checkCondition(cond, static_cast<int>(num));
}

int condition(const watchpointinfo* wp) {
  if (wp->cond_tree == nullptr) return 1;
  return evaluate(wp->cond_tree) != 0;
}

void BreakHit(int /*id*/, bool force) {
  if (!force) {
    // The test looks at the PC, not at the data address that matched, and honours the forbid
    // entry's own condition. Step requests and limits pass `force` and skip it.
    for (int i = 0; i < UserEntries(); ++i) {
      const watchpointinfo& wp = watchpoint[i];
      if ((wp.flags & (WP_E | WP_F)) == (WP_E | WP_F) && condition(&wp) && Covers(wp, X.PC)) {
        return;
      }
    }
  }
  VEKUI_SetEmulationPaused(1);
}

void DebugCycle() {
  DebuggerState& dbg = dbgstate;
  const uint64 now = CycleTime();

  if (scanline == 240) {
    vblankScanLines = static_cast<int>(PAL ? timestamp / 106.5625 : timestamp / 114.0);
    if (vblankScanLines) vblankPixel = 341 / vblankScanLines;
  } else {
    vblankScanLines = 0;
  }

  // The music player's own stub is no part of the program being debugged.
  if (GameInfo && GameInfo->type == GIT_NSF && X.PC >= 0x3801 && X.PC <= 0x3824) return;

  // Just the bytes that belong to the instruction are fetched; the rest stay 0. An undocumented
  // opcode has length 0, so no operand is read for it.
  uint8 bytes[3] = {GetMem(X.PC), 0, 0};
  const int size = opsize[bytes[0]];
  for (int i = 1; i < size; ++i) bytes[i] = GetMem(static_cast<uint16>(X.PC + i));
  const uint16 A = EffectiveAddress(bytes);
  const uint8 op = bytes[0];

  // Reaching a limit does not switch it off. A limit of 100 lets 100 elapsed cycles pass and
  // breaks at 101, then again at each later check until the base or the limit changes. The
  // instruction limit works the same way.
  if (break_on_cycles && now - total_cycles_base > break_cycles_limit) {
    BreakHit(BREAK_CYCLES, true);
  }
  if (break_on_instructions && total_instructions > break_instructions_limit) {
    BreakHit(BREAK_INSTRUCTIONS, true);
  }
  if (dbg.break_on_bad_op && size == 0) BreakHit(BREAK_BAD_OP, true);

  // The first request that fires returns true, and the user's entries are then not tested for this
  // instruction.
  const bool stepped = [&] {
    if (dbg.step_out) {
      // Calls made on the way are balanced out: a JSR raises the depth to 1, its RTS brings it
      // back to 0, and the next RTS is the one that leaves the subroutine.
      if (op == 0x20) {
        ++dbg.jsr_depth;
      } else if (op == 0x60) {
        if (dbg.jsr_depth > 0) {
          --dbg.jsr_depth;
        } else {
          dbg.step_out = false;
          dbg.step = true;  // the break comes before the instruction the RTS returns to
          return true;
        }
      }
    }
    if (dbg.step) {
      dbg.step = false;
      BreakHit(BREAK_STEP, true);
      return true;
    }
    // Instructions take several cycles, so the exact end can be jumped over. The difference is
    // read as signed: an end of 1000 seen at cycle 1003 gives -3 and counts as reached.
    if (dbg.run_line && static_cast<int64>(dbg.run_line_end - now) <= 0) {
      dbg.run_line = false;
      BreakHit(BREAK_STEP, true);
      return true;
    }
    watchpointinfo& run_to = watchpoint[kRunToAddress];
    // This request works once: the entry is cleared before the break, so resuming at the same
    // address does not stop there again.
    if (run_to.flags && X.PC == run_to.start_addr) {
      run_to.flags = 0;
      run_to.start_addr = 0;
      BreakHit(BREAK_STEP, true);
      return true;
    }
    return false;
  }();

  if (!stepped) {
    // Whatever the instruction does with data, it is executed, so an absolute LDA gives WP_R |
    // WP_X.
    const uint8 acc = opbrktype[op] | WP_X;
    const uint8 s = X.S;
    StackOperation stack;
    // A push stores at S and then lowers it; a pull raises S first. With S = $FD, PHA will write
    // $01FD and PLA will read $01FE. Each case also notes where execution continues, so that the
    // change of S seen there is not taken for an interrupt's.
    switch (op) {
      case 0x48:  // PHA
      case 0x08:  // PHP
        stack.kind = WP_W;
        stack.Add(s);
        StackNextIgnorePC = X.PC + 1;
        break;
      case 0x20:  // JSR: the high byte of the return address first
        stack.kind = WP_W;
        stack.Add(s);
        stack.Add(s - 1);
        StackNextIgnorePC = bytes[1] | bytes[2] << 8;
        break;
      case 0x68:  // PLA
      case 0x28:  // PLP
        stack.kind = WP_R;
        stack.Add(s + 1);
        StackNextIgnorePC = X.PC + 1;
        break;
      case 0x60:  // RTS
        stack.kind = WP_R;
        stack.Add(s + 1);
        stack.Add(s + 2);
        // JSR pushes the address of its own last byte, hence the 1 added: stacked bytes $12 and
        // $80 continue at $8013. RTI restores the exact address and adds nothing.
        StackNextIgnorePC = (GetMem(stack.addresses[0]) | GetMem(stack.addresses[1]) << 8) + 1;
        break;
      case 0x40:  // RTI: P, then the address
        stack.kind = WP_R;
        stack.Add(s + 1);
        stack.Add(s + 2);
        stack.Add(s + 3);
        StackNextIgnorePC = GetMem(stack.addresses[1]) | GetMem(stack.addresses[2]) << 8;
        break;
      default:
        break;
    }
    // Any other change of S since the last instruction was an interrupt's pushes (or a TXS),
    // unless it is the one an explicit stack instruction made.
    bool implicit = false;
    if (stack.kind == 0) {
      // The noted address serves once. If an interrupt comes in between, the PC is the handler's,
      // the note stays, and the change of S counts as implicit.
      if (X.PC == StackNextIgnorePC) {
        StackNextIgnorePC = 0xFFFF;
      } else {
        implicit = s != StackAddrBackup;
      }
    }

    for (int i = 0; i < UserEntries(); ++i) {
      const watchpointinfo& wp = watchpoint[i];
      // Conditions are evaluated before addresses are compared, so they run at each instruction
      // checked. An entry with just WP_E and WP_F has no access flag and hits nothing here; it
      // acts in BreakHit.
      if (!(wp.flags & WP_E) || !condition(&wp)) continue;
      bool hit = false;
      if (wp.flags & BT_P) {
        // The picture unit's registers repeat every 8 bytes up to $3FFF, so this picks $2007 and
        // its mirrors. The entry is compared with the current VRAM address, cut to 14 bits.
        hit = (wp.flags & acc) && A >= 0x2000 && A < 0x4000 && (A & 7) == 7 &&
              Covers(wp, ppu_state.RefreshAddr & 0x3FFF);
      } else if (wp.flags & BT_S) {
        if ((wp.flags & acc) && A >= 0x2000 && A < 0x4000 && (A & 7) == 4) {
          hit = Covers(wp, PPU[3]);
        } else {
          // $4014 starts sprite DMA, which fills the whole 256 bytes, so the entry's range is not
          // consulted.
          hit = (wp.flags & WP_W) && A == 0x4014;
        }
      } else if (wp.flags & acc) {
        hit = ((wp.flags & (WP_R | WP_W)) && Covers(wp, A)) ||
              ((wp.flags & WP_X) && Covers(wp, X.PC));
      } else {
        // Reached when the entry shares no access with the operand. A write entry meets PHA here,
        // since opbrktype is 0 for that opcode.
        if (stack.kind & wp.flags) {
          for (int k = 0; k < stack.count && !hit; ++k) hit = Covers(wp, stack.addresses[k]);
        }
        if (implicit) {
          // Pushes wrote from the old top down to just above the new one; pulls read the
          // other way.
          const bool pushed = s < StackAddrBackup;
          if (wp.flags & (pushed ? WP_W : WP_R)) {
            const uint8 low = pushed ? s : StackAddrBackup;
            const uint8 high = pushed ? StackAddrBackup : s;
            // An interrupt that pushed three bytes from $FD leaves S at $FA, so $01FB to $01FD are
            // tested. `at` is an int so that the loop can end when `high` is $FF.
            for (int at = low + 1; at <= high && !hit; ++at) hit = Covers(wp, kStackPage + at);
          }
        }
      }
      if (hit) BreakHit(i, false);
    }
    StackAddrBackup = s;
  }

  if (debug_loggingCD) LogCDData(bytes, A, size);
}

DebuggerState* VEKUI_Debugger() { return &dbgstate; }

void ResetDebugStatisticsCounters() {
  total_cycles_base = delta_cycles_base = CycleTime();
  total_instructions = delta_instructions = 0;
}

void ResetDebugStatisticsDeltaCounters() {
  delta_cycles_base = CycleTime();
  delta_instructions = 0;
}

void IncrementInstructionsCounters() {
  ++total_instructions;
  ++delta_instructions;
}

int GetNesFileAddress(int A) {
  const int offset = GetPRGAddress(A);
  // An iNES file has a 16-byte header before the PRG data.
  return offset < 0 ? -1 : offset + 16;
}

int getBank(int A) {
  const int offset = GetPRGAddress(A);
  if (offset < 0) return -1;
  // NSF banks are 4 KB and cartridge banks are counted in 16 KB units: chip offset $8000 is bank 8
  // or bank 2.
  return offset / ((GameInfo && GameInfo->type == GIT_NSF) ? 0x1000 : 0x4000);
}

int GetRomAddress(int A) {
  const int64 offset = int64{A} - 16;
  if (offset < 0 || offset >= PRGsize[0]) return -1;
  // Searches the mapped 2 KB pages from the bottom, so data visible twice gives its lowest
  // address. File offset $4010 is chip offset $4000; if that is mapped at $C000, the result is
  // $C000.
  for (int page = 0x8000; page <= 0xF800; page += 0x800) {
    const int base = GetPRGAddress(page);
    if (base >= 0 && offset >= base && offset < base + 0x800) {
      return page + static_cast<int>(offset - base);
    }
  }
  return -1;
}

// The offset counts from the start of the chip, without the file header that GetNesFileAddress
// adds.
uint8* GetNesPRGPointer(int offset) {
  if (PRGptr[0] == nullptr || offset < 0 || static_cast<uint32>(offset) >= PRGsize[0]) {
    return nullptr;
  }
  return PRGptr[0] + offset;
}

uint8* GetNesCHRPointer(int offset) {
  if (CHRptr[0] == nullptr || offset < 0 || static_cast<uint32>(offset) >= CHRsize[0]) {
    return nullptr;
  }
  return CHRptr[0] + offset;
}

uint8 GetMem(uint16 A) {
  if (A >= 0x2000 && A < 0x4000) {
    switch (A & 7) {
      case 0:
        return PPU[0];
      case 1:
        return PPU[1];
      case 2:
        // The status register drives just its top three bits; the rest are what the latch last
        // held. Reading it for real would also clear the vertical blank flag.
        return (PPU[2] & 0xE0) | (ppu_state.PPUGenLatch & 0x1F);
      case 3:
        return PPU[3];
      case 4:
        return SPRAM[PPU[3]];
      case 5:
        return ppu_state.XOffset;
      case 6:
        return ppu_state.RefreshAddr & 0xFF;
      default:
        return ppu_state.VRAMBuffer;
    }
  }
  if (A >= 0x4000 && A < 0x5000) return 0xFF;
  if (GameInfo == nullptr) return 0;
  // Handlers with side effects leave them out while this is set.
  const int outer = vekuindbg;
  vekuindbg = 1;
  const uint8 v = ARead[A](A);
  // Restored rather than cleared, so a call made while the flag was already set does not end that
  // state.
  vekuindbg = outer;
  return v;
}

uint8 GetPPUMem(uint8 /*unused*/) {
  const uint32 A = ppu_state.RefreshAddr & 0x3FFF;
  if (A < 0x2000) return VPage[A >> 10][A & 0x3FF];
  if (A >= 0x3F00) return PALRAM[A & 0x1F];
  // $3000-$3EFF mirrors the name tables: $3400 >> 10 is 13, and 13 & 3 selects table 1.
  return vnapage[(A >> 10) & 3][A & 0x3FF];
}

int offsetStringToInt(uint32 type, const char* text) {
  if (text == nullptr) return -1;
  int value = -1;
  {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    // Digits are read before names are tried, so "BRK" yields $B at this point; the name
    // comparison further down returns first and wins. The -1 survives when there is no digit.
    for (int digits = 0; digits < 4 && std::isxdigit(static_cast<unsigned char>(*p)); ++digits) {
      const int c = std::toupper(static_cast<unsigned char>(*p++));
      value = (value < 0 ? 0 : value) * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
    }
  }
  // Too large an address is wrapped, not refused: "5000" becomes $1000. Vector names are not tried
  // for these two memories.
  if (type & BT_P) return value < 0 ? -1 : value & 0x3FFF;
  if (type & BT_S) return value < 0 ? -1 : value & 0xFF;

  const auto vector = [](uint16 a) { return GetMem(a) | GetMem(a + 1) << 8; };
  // The whole text must equal the name, in capitals and without blanks around it.
  const auto is = [text](const char* name) { return std::strcmp(text, name) == 0; };
  const int32 game = GameInfo ? GameInfo->type : GIT_CART;
  if (game == GIT_NSF) {
    uint16 load, init, play;
    NSFGetAddresses(&load, &init, &play);
    if (is("LOAD")) return load;
    if (is("INIT")) return init;
    if (is("PLAY")) return play;
  } else if (game == GIT_FDS) {
    if (is("NMI1")) return vector(0xDFF6);
    if (is("NMI2")) return vector(0xDFF8);
    if (is("NMI3")) return vector(0xDFFA);
    if (is("RST")) return vector(0xDFFC);
    if (is("IRQ") || is("BRK")) return vector(0xDFFE);
  } else {
    if (is("NMI") || is("VBL")) return vector(0xFFFA);
    if (is("RST")) return vector(0xFFFC);
    if (is("IRQ") || is("BRK")) return vector(0xFFFE);
  }
  return value;
}
