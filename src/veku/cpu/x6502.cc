// The 6502 interpreter.
//
// Each opcode's handler is built from its row of the opcode table: the mnemonic picks the
// operation and its kind of access, the addressing mode the bus accesses that lead to the
// operand. The handlers are templates over the bus, so that a faster bus can sit beside the
// plain one without a second copy of the instruction set.
#include "veku/cpu/x6502.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "veku/apu/sound.h"
#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/opcodes.h"
#include "veku/ppu/ppu.h"

namespace {

using veku::cpu::Access;
using veku::cpu::InfoOf;
using veku::cpu::kOpcodes;
using veku::cpu::Mnemonic;
using veku::cpu::Mode;

constexpr uint32 kStackPage = 0x100;
constexpr uint16 kNmiVector = 0xFFFA;
constexpr uint16 kResetVector = 0xFFFC;
constexpr uint16 kIrqVector = 0xFFFE;
constexpr uint8 kPowerStack = 0xFD;

constexpr int32 kNtscUnitsPerDot = 16;  // 3 dots a cycle
constexpr int32 kPalUnitsPerDot = 15;   // 3.2 dots a cycle
constexpr int32 kInterruptCycles = 7;
constexpr int32 kJamCycles = 255;  // on top of the opcode's 2, each time it runs again

// Bounds far beyond what a running machine reaches (its budget ends a slice at most a DMA
// transfer below zero), applied to what a restored state brings.
constexpr int32 kBudgetLimit = 1 << 24;
constexpr int32 kExtraCyclesLimit = 1 << 20;

constexpr std::array<uint8, 256> MakeCycleTable() {
  std::array<uint8, 256> cycles{};
  for (std::size_t op = 0; op < cycles.size(); ++op) cycles[op] = kOpcodes[op].cycles;
  return cycles;
}

// The same in budget units, so that the run loop takes an opcode's cost off with one subtraction.
constexpr std::array<int32, 256> MakeCycleUnitTable() {
  std::array<int32, 256> units{};
  for (std::size_t op = 0; op < units.size(); ++op) {
    units[op] = kOpcodes[op].cycles * kCpuCycleUnits;
  }
  return units;
}

constexpr std::array<int32, 256> kCycleUnits = MakeCycleUnitTable();

}  // namespace

X6502 X;
int32 timestamp = 0;
void (*MapIRQHook)(int a) = nullptr;
void (*X6502_DebugHook)() = nullptr;
int vekuindbg = 0;
const std::array<uint8, 256> CycTable = MakeCycleTable();
uint8 ZNTable[256];

namespace {

// ---- Cycles and flags ----------------------------------------------------------------------

// Cycles beyond an opcode's table cost; the hooks hear of them before the next instruction.
void AddCycles(int32 n) {
  X.extraCycles += n;
  X.cycleBudget -= n * kCpuCycleUnits;
  timestamp += n;
}

void SetFlag(uint8 flag, bool on) { X.P = on ? X.P | flag : X.P & ~flag; }

void SetZN(uint8 v) { X.P = (X.P & ~(Z_FLAG | N_FLAG)) | ZNTable[v]; }

uint8 Carry() { return X.P & C_FLAG; }

// ---- Operations on a value -----------------------------------------------------------------
// No decimal mode: D is only a flag.

void Adc(uint8 m) {
  const uint32 sum = X.A + m + Carry();
  SetFlag(V_FLAG, ~(X.A ^ m) & (X.A ^ sum) & 0x80);
  SetFlag(C_FLAG, sum & 0x100);
  X.A = static_cast<uint8>(sum);
  SetZN(X.A);
}

void Sbc(uint8 m) {
  const uint32 difference = X.A - m - (1 - Carry());
  SetFlag(V_FLAG, (X.A ^ m) & (X.A ^ difference) & 0x80);
  SetFlag(C_FLAG, !(difference & 0x100));
  X.A = static_cast<uint8>(difference);
  SetZN(X.A);
}

void Compare(uint8 reg, uint8 m) {
  SetFlag(C_FLAG, reg >= m);
  SetZN(static_cast<uint8>(reg - m));
}

void Bit(uint8 m) {
  X.P = (X.P & ~(N_FLAG | V_FLAG | Z_FLAG)) | (m & (N_FLAG | V_FLAG)) | ((X.A & m) ? 0 : Z_FLAG);
}

uint8 Asl(uint8 m) {
  SetFlag(C_FLAG, m & 0x80);
  m <<= 1;
  SetZN(m);
  return m;
}

uint8 Lsr(uint8 m) {
  SetFlag(C_FLAG, m & 0x01);
  m >>= 1;
  SetZN(m);
  return m;
}

uint8 Rol(uint8 m) {
  const uint8 r = static_cast<uint8>(m << 1) | Carry();
  SetFlag(C_FLAG, m & 0x80);
  SetZN(r);
  return r;
}

uint8 Ror(uint8 m) {
  const uint8 r = (m >> 1) | static_cast<uint8>(Carry() << 7);
  SetFlag(C_FLAG, m & 0x01);
  SetZN(r);
  return r;
}

// The operation of an instruction that reads its operand.
template <Mnemonic kOp>
void Use(uint8 m) {
  using enum Mnemonic;
  if constexpr (kOp == kLda) {
    X.A = m;
    SetZN(X.A);
  } else if constexpr (kOp == kLdx) {
    X.X = m;
    SetZN(X.X);
  } else if constexpr (kOp == kLdy) {
    X.Y = m;
    SetZN(X.Y);
  } else if constexpr (kOp == kLax || kOp == kLxa) {  // LXA loads its immediate operand
    X.A = X.X = m;
    SetZN(m);
  } else if constexpr (kOp == kAnd) {
    X.A &= m;
    SetZN(X.A);
  } else if constexpr (kOp == kOra) {
    X.A |= m;
    SetZN(X.A);
  } else if constexpr (kOp == kEor) {
    X.A ^= m;
    SetZN(X.A);
  } else if constexpr (kOp == kAdc) {
    Adc(m);
  } else if constexpr (kOp == kSbc) {
    Sbc(m);
  } else if constexpr (kOp == kCmp) {
    Compare(X.A, m);
  } else if constexpr (kOp == kCpx) {
    Compare(X.X, m);
  } else if constexpr (kOp == kCpy) {
    Compare(X.Y, m);
  } else if constexpr (kOp == kBit) {
    Bit(m);
  } else if constexpr (kOp == kAnc) {
    X.A &= m;
    SetZN(X.A);
    SetFlag(C_FLAG, X.A & 0x80);
  } else if constexpr (kOp == kAlr) {
    X.A = Lsr(X.A & m);
  } else if constexpr (kOp == kArr) {
    const uint8 t = X.A & m;
    X.A = (t >> 1) | static_cast<uint8>(Carry() << 7);
    SetFlag(V_FLAG, ((t >> 7) ^ (t >> 6)) & 1);
    SetFlag(C_FLAG, t & 0x80);
    SetZN(X.A);
  } else if constexpr (kOp == kXaa) {
    X.A = (X.A | 0xEE) & X.X & m;
    SetZN(X.A);
  } else if constexpr (kOp == kAxs) {
    const uint8 ax = X.A & X.X;
    SetFlag(C_FLAG, ax >= m);
    X.X = static_cast<uint8>(ax - m);
    SetZN(X.X);
  } else {
    static_assert(kOp == kNop, "not a reading instruction");
  }
}

// The new value of a read-modify-write instruction's operand.
template <Mnemonic kOp>
uint8 Modified(uint8 m) {
  using enum Mnemonic;
  if constexpr (kOp == kAsl) {
    return Asl(m);
  } else if constexpr (kOp == kLsr) {
    return Lsr(m);
  } else if constexpr (kOp == kRol) {
    return Rol(m);
  } else if constexpr (kOp == kRor) {
    return Ror(m);
  } else if constexpr (kOp == kInc) {
    SetZN(++m);
    return m;
  } else if constexpr (kOp == kDec) {
    SetZN(--m);
    return m;
  } else if constexpr (kOp == kSlo) {
    m = Asl(m);
    Use<kOra>(m);
    return m;
  } else if constexpr (kOp == kRla) {
    m = Rol(m);
    Use<kAnd>(m);
    return m;
  } else if constexpr (kOp == kSre) {
    m = Lsr(m);
    Use<kEor>(m);
    return m;
  } else if constexpr (kOp == kRra) {
    m = Ror(m);
    Adc(m);
    return m;
  } else if constexpr (kOp == kDcp) {
    --m;
    Compare(X.A, m);
    return m;
  } else {
    static_assert(kOp == kIsb, "not a read-modify-write instruction");
    ++m;
    Sbc(m);
    return m;
  }
}

// The byte a plain store writes.
template <Mnemonic kOp>
uint8 Stored() {
  using enum Mnemonic;
  if constexpr (kOp == kSta) {
    return X.A;
  } else if constexpr (kOp == kStx) {
    return X.X;
  } else if constexpr (kOp == kSty) {
    return X.Y;
  } else {
    static_assert(kOp == kSax, "not a plain store");
    return X.A & X.X;
  }
}

template <Mnemonic kOp>
bool BranchTaken() {
  using enum Mnemonic;
  if constexpr (kOp == kBpl) {
    return !(X.P & N_FLAG);
  } else if constexpr (kOp == kBmi) {
    return X.P & N_FLAG;
  } else if constexpr (kOp == kBvc) {
    return !(X.P & V_FLAG);
  } else if constexpr (kOp == kBvs) {
    return X.P & V_FLAG;
  } else if constexpr (kOp == kBcc) {
    return !(X.P & C_FLAG);
  } else if constexpr (kOp == kBcs) {
    return X.P & C_FLAG;
  } else if constexpr (kOp == kBne) {
    return !(X.P & Z_FLAG);
  } else {
    static_assert(kOp == kBeq, "not a branch");
    return X.P & Z_FLAG;
  }
}

constexpr bool InZeroPage(Mode mode) {
  return mode == Mode::kZeroPage || mode == Mode::kZeroPageX || mode == Mode::kZeroPageY;
}

// ---- Quiet runs ----------------------------------------------------------------------------
// Most instructions meet nothing before them: no interrupt to take, no debugger, no sound event
// due, no wait loop to look at. The fast path then runs them with one test instead of the
// checks: while quiet_cycles, counted down by the cycles each fetch reports, stays above zero,
// none of those can be due. It is worked out from what the checks read, after each fetch that
// went through them and at the start of each slice, and dropped to zero by whatever may change
// that before it runs out: a change of the interrupt lines, a write through a handler (the sound
// unit's registers, a board's), an opcode that changes the I flag, a jump back to a wait loop's
// start. Reads through a handler leave it alone: none of them touches the sound clock's
// counters, and the interrupt lines say for themselves when they change.
//
// Meanwhile the sound clock's two counters, which only the clock itself and the sound unit's
// register writes read, are left behind: they owe the cycles reported since the run began,
// quiet_start - quiet_cycles, and are paid whenever the run ends, before anything else can look.
int32 quiet_cycles = 0;
int32 quiet_start = 0;  // quiet_cycles when the run began

void SettleQuietRun() {
  const int32 owed = quiet_start - quiet_cycles;
  apu.fhcnt -= owed * kCpuCycleUnits;
  apu.DMCacc -= owed;
  quiet_start = quiet_cycles = 0;
}

// Forces the full checks before the next instruction.
inline void EndQuietRun() {
  if (quiet_start != quiet_cycles) SettleQuietRun();
  quiet_cycles = quiet_start = 0;
}

// ---- The bus -------------------------------------------------------------------------------

// Every access through the handler tables. A faster bus may serve plain RAM and ROM itself, so
// long as every installed handler is still called as here and dataBus ends up the same.
struct TableBus {
  static uint8 Read(uint32 a) {
    X.dataBus = ARead[a](a);
    return X.dataBus;
  }
  static void Write(uint32 a, uint8 v) { BWrite[a](a, v); }
};

// The console RAM and the cartridge's plain bank read served without a call. Outside the blocks
// that DirectReads vouches for, the handler is still looked up for every access, so whatever a
// board, a cheat or the Game Genie installed is called as before; only the handlers whose bodies
// are repeated here are recognised, and they give the very bytes the calls would.
struct InlineBus {
  [[gnu::always_inline]] static uint8 Read(uint32 a) {
    // Most reads fall in a block that is plain RAM or ROM throughout: one pointer serves them.
    if (const uint8* block = DirectReads[(a >> 11) & 31]) {
      X.dataBus = block[a & 0x7FF];
      return X.dataBus;
    }
    const readfunc handler = ARead[a];
    uint8 v;
    if (handler == CartBR) {
      const uint8* page = Page[(a >> 11) & 31];
      v = page ? page[a & 0x7FF] : X.dataBus;
    } else if (handler == ARAML) {
      v = RAM[a];
    } else if (handler == ARAMH) {
      v = RAM[a & 0x7FF];
    } else {
      NoteCpuMemoryChanged();  // a handler may write anything
      v = handler(a);
    }
    X.dataBus = v;
    return v;
  }
  [[gnu::always_inline]] static void Write(uint32 a, uint8 v) {
    NoteCpuMemoryChanged();
    const writefunc handler = BWrite[a];
    if (handler == BRAML) {
      RAM[a] = v;
    } else if (handler == BRAMH) {
      RAM[a & 0x7FF] = v;
    } else {
      EndQuietRun();
      handler(a, v);
    }
  }
  // The byte at a when reading it has no effect but the byte, without touching dataBus.
  [[gnu::always_inline]] static bool Peek(uint32 a, uint8* v) {
    // A block that DirectReads vouches for holds only the handlers below, over the same bytes.
    if (const uint8* block = DirectReads[(a >> 11) & 31]) {
      *v = block[a & 0x7FF];
      return true;
    }
    const readfunc handler = ARead[a];
    if (handler == CartBR) {
      const uint8* page = Page[(a >> 11) & 31];
      if (!page) return false;
      *v = page[a & 0x7FF];
    } else if (handler == ARAML) {
      *v = RAM[a];
    } else if (handler == ARAMH) {
      *v = RAM[a & 0x7FF];
    } else {
      return false;
    }
    return true;
  }
};

// The two ways through the run loop. The plain one calls a handler for every access and the
// sound clock for every instruction, and runs every instruction; the fast one reads plain memory
// itself, has the sound clock's common case inline and skips passes of wait loops.
struct PlainPath {
  using Bus = TableBus;
  static constexpr bool kSkipWaitLoops = false;
  static constexpr bool kQuietRuns = false;
  static void ClockSound(int cycles) { VEKU_SoundCPUHook(cycles); }
};

struct FastPath {
  using Bus = InlineBus;
  static constexpr bool kSkipWaitLoops = true;
  static constexpr bool kQuietRuns = true;
  static void ClockSound(int cycles) { SoundClock(cycles); }
};

bool use_plain_path = false;

// ---- Wait loops ----------------------------------------------------------------------------
// A game spends most of a frame in a loop that waits: on a RAM byte (LDA flag / BEQ back), on a
// ROM byte, or jumping to itself. A pass of such a loop only reads plain memory and sets
// registers, so once one pass has come back to the loop's start with every register as it found
// it, the passes that follow are the same pass again, and can be counted off by arithmetic: the
// cycles, the budget, the timestamp and the sound clock move as they would, pass by pass. They
// are skipped only while no event can fall among them: none across a cycle hook, a DMC fetch, a
// sequencer step, a DMC output bit, an interrupt that could be taken, a debugger, or the end of
// the slice.
//
// A pass is first seen whole in a slice: it came back with the same registers, exactly one
// pass's cycles later (a branch not taken, an interrupt or a stolen cycle would take longer). In
// a later slice the loop is taken as seen when the registers and every byte its pass reads (code
// and data, all through plain handlers) are still what they were.
//
// A loop may also read $2002 once a pass, as the waits for the sprite-0 flag and for vertical
// blank do. Its handler catches the picture up, which may raise the sprite-0 flag in the middle
// of a slice; but once a read has cleared the vertical-blank bit and the toggle and latched its
// byte, the next one changes nothing more unless that catch-up draws, and the picture unit says
// up to which timestamp the catch-ups of status reads only note their position for later (no
// line open, or the line so far unable to change what anything sees). Passes are skipped only
// up to there, leaving the position the last skipped read would have left; the read that
// follows is made as ever.

constexpr int kMaxLoopInstructions = 4;  // reading instructions before the branch back
constexpr uint16 kMaxLoopBytes = 16;     // a backward jump this short may start a wait loop
// A loop is looked at only while the slice has room for a few passes of the shortest one (JMP *).
constexpr int32 kShortestPass = 3;
constexpr int32 kBudgetWorthALook = 3 * kShortestPass * kCpuCycleUnits;

// What a loop's pass may not leave changed.
struct LoopSnapshot {
  uint8 A, X, Y, S, P, prevP, dataBus;
  int32 extraCycles;
  uint32 pendingIrq;
  bool operator==(const LoopSnapshot&) const = default;
};

LoopSnapshot TakeSnapshot() {
  return {X.A, X.X, X.Y, X.S, X.P, X.prevP, X.dataBus, X.extraCycles, X.pendingIrq};
}

// A loop's shape: its pass's cycles and every byte one pass reads, in order, with its address.
struct LoopShape {
  static constexpr int kMaxReads = (kMaxLoopInstructions + 1) * 4;
  int32 pass_cycles = 0;  // the branch's extra cycles included
  int count = 0;
  int status = -1;          // the read of $2002 among the bytes, or -1
  int32 status_cycles = 0;  // the cycles from the pass's start to the status read
  std::array<uint16, kMaxReads> addresses{};
  std::array<uint8, kMaxReads> bytes{};
};

// One instruction of a verified pass: where it is, what it costs, and the registers after it.
struct PassStep {
  uint16 pc;
  int32 cycles;  // the branch's extra cycles included
  int32 extra;   // those extra cycles, which the next fetch reports
  uint8 A, X, Y, S, P, dataBus;
};

// The instructions of one pass from the loop's start, in order; none when count is 0.
struct PassRecord {
  int count = 0;
  std::array<PassStep, kMaxLoopInstructions + 1> steps{};
};

struct WaitLoop {
  uint16 start = 0;       // where the last short backward jump went; a hint, never saved
  bool in_slice = false;  // `seen` was taken in this slice, at `seen_time`
  bool verified = false;  // a pass from `seen` over `shape` came back unchanged
  bool rejected = false;  // the code at `start` is no wait loop; kept until `start` moves
  LoopShape shape;
  LoopSnapshot seen{};
  int32 seen_time = 0;
  PassRecord record;  // the pass from `seen`; belongs to `verified`, and is dropped with it
  uint64 looked = 0;  // CpuMemoryGeneration when memory last held the bytes of `shape`
};

WaitLoop wait_loop;

// Reads a byte for the shape, when its handler is plain.
[[gnu::always_inline]] inline bool Take(uint32 a, LoopShape* shape, uint8* v) {
  a &= 0xFFFF;
  if (!InlineBus::Peek(a, v)) return false;
  shape->addresses[shape->count] = static_cast<uint16>(a);
  shape->bytes[shape->count++] = *v;
  return true;
}

// Whether a pass would still read the bytes of the shape, all through plain handlers.
bool StillReads(const LoopShape& shape) {
  for (int i = 0; i < shape.count; ++i) {
    uint8 v;
    const bool plain = i == shape.status ? VEKUPPU_PeekStatusRead(shape.addresses[i], &v)
                                         : InlineBus::Peek(shape.addresses[i], &v);
    if (!plain || v != shape.bytes[i]) return false;
  }
  return true;
}

// StillReads, but without comparing again what cannot have changed: while CpuMemoryGeneration is
// where it was at the last look that found the bytes, they are still there, and only the status
// byte, which is the picture unit's, needs a look.
bool StillReadsSinceLook(const LoopShape& shape) {
  if (wait_loop.looked == CpuMemoryGeneration) {
    if (shape.status < 0) return true;
    uint8 v;
    const uint16 a = shape.addresses[shape.status];
    return VEKUPPU_PeekStatusRead(a, &v) && v == shape.bytes[shape.status];
  }
  if (!StillReads(shape)) return false;
  wait_loop.looked = CpuMemoryGeneration;
  return true;
}

// Reads the status byte for the shape, when a read would change nothing but through its catch-up.
bool TakeStatus(uint32 a, LoopShape* shape, int32 cycles) {
  uint8 v;
  if (shape->status >= 0 || !VEKUPPU_PeekStatusRead(a, &v)) return false;
  shape->status = shape->count;
  shape->status_cycles = cycles;
  shape->addresses[shape->count] = static_cast<uint16>(a);
  shape->bytes[shape->count++] = v;
  return true;
}

// Whether the code from `start` is a pure wait loop: reading instructions (immediate, zero-page
// or absolute, from plain memory, or one absolute status read) and a branch or an absolute JMP
// back to `start`.
bool DecodeWaitLoop(uint16 start, LoopShape* shape) {
  using veku::cpu::Opcode;
  *shape = {};
  uint16 pc = start;
  int32 total = 0;
  for (int n = 0; n <= kMaxLoopInstructions; ++n) {
    uint8 opcode, low, high, operand;
    if (!Take(pc, shape, &opcode)) return false;
    const Opcode& row = kOpcodes[opcode];
    total += row.cycles;
    if (row.mode == Mode::kRelative) {
      if (!Take(pc + 1, shape, &low)) return false;
      const uint16 next = pc + 2;
      const uint16 target = next + static_cast<int8>(low);
      shape->pass_cycles = total + 1 + (((target ^ next) & 0x100) ? 1 : 0);
      return target == start;
    }
    if (row.mnemonic == Mnemonic::kJmp && row.mode == Mode::kAbsolute) {
      if (!Take(pc + 1, shape, &low) || !Take(pc + 2, shape, &high)) return false;
      shape->pass_cycles = total;
      return (low | high << 8) == start;
    }
    if (InfoOf(row.mnemonic).access != veku::cpu::Access::kRead) return false;
    switch (row.mode) {
      case Mode::kImmediate:
        if (!Take(pc + 1, shape, &low)) return false;
        pc += 2;
        break;
      case Mode::kZeroPage:
        if (!Take(pc + 1, shape, &low) || !Take(low, shape, &operand)) return false;
        pc += 2;
        break;
      case Mode::kAbsolute:
        if (!Take(pc + 1, shape, &low) || !Take(pc + 2, shape, &high)) return false;
        if (!Take(low | high << 8, shape, &operand) && !TakeStatus(low | high << 8, shape, total)) {
          return false;
        }
        pc += 3;
        break;
      default:
        return false;
    }
  }
  return false;
}

// Many games leave an IRQ source asserted under the I flag (the frame counter's, say). Then the
// checks before an instruction change nothing, and the fast path leaves them out.
inline bool OnlyMaskedIrq() {
  constexpr uint32 kNotLine = IRQ_RESET | IRQ_NMI | IRQ_NMI2 | IRQ_ONESHOT;
  return !(X.pendingIrq & kNotLine) && (X.prevP & I_FLAG);
}

// Interrupt requests that the checks before each instruction would leave alone: none, or only the
// IRQ line while the I flag masks it before and after every instruction of the pass.
bool InterruptsInert() { return X.pendingIrq == 0 || (OnlyMaskedIrq() && (X.P & I_FLAG)); }

// The cycles of a quiet run from here, after a fetch that went through the checks: how many the
// next fetches may report before the sound clock has something due, or 0 when the checks before
// the next instruction could do something (see quiet_cycles).
[[gnu::always_inline]] inline int32 QuietCycles() {
  if (X6502_DebugHook || !InterruptsInert() || (apu.DMCSize != 0 && !apu.DMCHaveDMA)) return 0;
  // A sequencer step is due once fhcnt reaches 0, so at the first fetch that brings the cycles
  // reported from here to fhcnt / 48 rounded up; an output bit when they reach DMCacc.
  // (The state loader keeps both counters within a few frames, so this cannot overflow.)
  if (apu.fhcnt <= 0) return 0;
  const auto sequencer = static_cast<int32>((static_cast<uint32>(apu.fhcnt) + kCpuCycleUnits - 1) /
                                            uint32{kCpuCycleUnits});
  return std::min(sequencer, apu.DMCacc);
}

// Passes that can be skipped: each condition keeps its event strictly ahead, as after every
// instruction of the passes the plain loop would run.
int32 SkippablePasses(int32 cycles) {
  const int32 units = cycles * kCpuCycleUnits;
  int32 passes = (X.cycleBudget - 1) / units;
  if (apu.DMCSize != 0 && !apu.DMCHaveDMA) return 0;  // a fetch is due at the next instruction
  passes = std::min(passes, (apu.fhcnt - 1) / units);
  passes = std::min(passes, (apu.DMCacc - 1) / cycles);
  return std::max(passes, 0);
}

void SkipPasses(int32 cycles_per_pass) {
  int32 passes = SkippablePasses(cycles_per_pass);
  const LoopShape& shape = wait_loop.shape;
  if (shape.status >= 0 && passes > 0) {
    // Pass k (from 1) reads the status at timestamp + (k - 1) * cycles_per_pass + status_cycles.
    const int32 until = VEKUPPU_StatusReadsWaitUntil();
    const int32 first = timestamp + shape.status_cycles;
    if (until < first) return;
    if (until != INT32_MAX) passes = std::min(passes, (until - first) / cycles_per_pass + 1);
    VEKUPPU_StatusReadAt(first + (passes - 1) * cycles_per_pass);
  }
  const int32 cycles = passes * cycles_per_pass;
  X.cycleBudget -= cycles * kCpuCycleUnits;
  timestamp += cycles;
  apu.fhcnt -= cycles * kCpuCycleUnits;
  apu.DMCacc -= cycles;
}

// ---- Whole slices in a wait loop -----------------------------------------------------------
// Skipping whole passes still leaves the rest of the slice to run instruction by instruction:
// the part of a pass before the loop's start at the slice's beginning, and the part after the
// last whole pass at its end, some 400 host instructions a slice for the shortest loop. Yet
// after a verified pass every pass runs the same instructions with the same registers after
// each, so one pass, run once and recorded, tells where any instruction of any later pass
// leaves the CPU. A slice that finds itself anywhere in a verified pass, with the bytes it reads
// unchanged and nothing due before the slice's end, is then done by arithmetic to the very
// instruction at which running it would stop: the first to take the budget to zero or below.

// Runs one pass from the loop's start to record it, and puts everything back. Only called on a
// verified pass, whose reads are all plain: running it touches nothing but the CPU's state.
using Handler = void (*)();
void RecordPass(const std::array<Handler, 256>& dispatch) {
  WaitLoop& w = wait_loop;
  PassRecord& r = w.record;
  r.count = 0;
  const X6502 saved = X;
  const int32 saved_time = timestamp;
  int32 total = 0;
  bool back = false;
  for (int n = 0; n <= kMaxLoopInstructions && !back; ++n) {
    PassStep& step = r.steps[n];
    step.pc = X.PC;
    X.prevP = X.P;
    const uint8 opcode = InlineBus::Read(X.PC);
    X.extraCycles = 0;
    ++X.PC;
    dispatch[opcode]();
    step.cycles = CycTable[opcode] + X.extraCycles;
    step.extra = X.extraCycles;
    step.A = X.A, step.X = X.X, step.Y = X.Y, step.S = X.S, step.P = X.P;
    step.dataBus = X.dataBus;
    total += step.cycles;
    back = X.PC == w.start;
    r.count = n + 1;
  }
  // The pass must be the verified one: back at the start, in its cycles, with its registers.
  const bool same = back && total == w.shape.pass_cycles && TakeSnapshot() == w.seen;
  X = saved;
  timestamp = saved_time;
  if (!same) r.count = 0;
}

// The index of the recorded instruction at the PC, when the registers are those the one before
// it leaves; -1 otherwise.
int PlaceInPass() {
  const PassRecord& r = wait_loop.record;
  for (int i = 0; i < r.count; ++i) {
    if (r.steps[i].pc != X.PC) continue;
    const PassStep& before = r.steps[(i + r.count - 1) % r.count];
    const bool same =
        X.A == before.A && X.X == before.X && X.Y == before.Y && X.S == before.S && X.P == before.P;
    return same ? i : -1;
  }
  return -1;
}

// Runs the rest of the slice from instruction `next` of the recorded pass by arithmetic, when no
// event can fall in it; false, with nothing changed, when one could.
bool FinishSlice(int next) {
  const PassRecord& r = wait_loop.record;
  if (MapIRQHook || X6502_DebugHook || !InterruptsInert() || X.cycleBudget <= 0) return false;
  if (apu.DMCSize != 0 && !apu.DMCHaveDMA) return false;  // a fetch is due at the next instruction
  const int32 pass_units = wait_loop.shape.pass_cycles * kCpuCycleUnits;
  // Whole passes while the budget stays above zero after each, then one instruction at a time.
  const int32 passes = (X.cycleBudget - 1) / pass_units;
  int32 budget = X.cycleBudget - passes * pass_units;
  int32 cycles = passes * wait_loop.shape.pass_cycles;
  int last = next;
  for (;;) {
    budget -= r.steps[last].cycles * kCpuCycleUnits;
    cycles += r.steps[last].cycles;
    if (budget <= 0) break;
    last = (last + 1) % r.count;
  }
  // The sound clock hears of each instruction's cycles at its fetch, along with the extra ones
  // owed from before: those owed now, but not those of the last instruction.
  const int32 reported = cycles + X.extraCycles - r.steps[last].extra;
  if (apu.fhcnt - reported * kCpuCycleUnits < 1 || apu.DMCacc - reported < 1) return false;
  apu.fhcnt -= reported * kCpuCycleUnits;
  apu.DMCacc -= reported;
  X.cycleBudget = budget;
  timestamp += cycles;
  const PassStep& s = r.steps[last];
  X.A = s.A, X.X = s.X, X.Y = s.Y, X.S = s.S, X.P = s.P, X.dataBus = s.dataBus;
  X.prevP = r.steps[(last + r.count - 1) % r.count].P;  // P at the last instruction's fetch
  X.extraCycles = s.extra;
  X.PC = r.steps[(last + 1) % r.count].pc;
  return true;
}

// At a slice's start: the whole slice by arithmetic, when it starts in a verified pass.
// (Only called with a record of a verified pass; the test for one is left to the caller, inline.)
[[gnu::noinline]] bool FinishSliceInPass() {
  const int next = PlaceInPass();
  return next >= 0 && StillReadsSinceLook(wait_loop.shape) && FinishSlice(next);
}

// At the start of an instruction at the loop's start. Skips what passes it can when the loop is
// known to come back unchanged from here, and when it can the rest of the slice too (true then);
// otherwise remembers the state and the loop's shape.
[[gnu::noinline]] bool AtLoopStart(const std::array<Handler, 256>& dispatch) {
  WaitLoop& w = wait_loop;
  if (MapIRQHook || X6502_DebugHook || !InterruptsInert()) {
    w.in_slice = w.verified = false;
    return false;
  }
  // Whenever `seen` is taken, the bytes the pass reads are those of `shape`.
  const LoopSnapshot now = TakeSnapshot();
  bool same_pass = false;
  if (w.in_slice && now == w.seen && timestamp == w.seen_time + w.shape.pass_cycles &&
      (w.shape.status < 0 || StillReadsSinceLook(w.shape))) {
    // One pass ran straight through since `seen`, reading the bytes of `shape` and writing none
    // (a status read's catch-up may have drawn: the byte it reads now is the one it read then).
    if (!w.verified) {
      w.verified = true;
      // A pass that reads the status is never run for the record: its read has effects.
      if (w.shape.status < 0) {
        RecordPass(dispatch);
      } else {
        w.record.count = 0;
      }
    }
    same_pass = true;
  } else if (w.verified && now == w.seen) {
    // Seen earlier, with something else in between: the same pass if it still reads the same
    // bytes.
    same_pass = StillReadsSinceLook(w.shape);
  }
  if (same_pass) {
    if (w.record.count != 0 && FinishSlice(0)) return true;
    SkipPasses(w.shape.pass_cycles);
  } else {
    w.verified = false;
    w.in_slice = false;
    if (X.cycleBudget <= kBudgetWorthALook) return false;
    if (!DecodeWaitLoop(w.start, &w.shape)) {
      w.rejected = true;
      return false;
    }
    w.looked = CpuMemoryGeneration;
  }
  w.in_slice = true;
  w.seen = now;
  w.seen_time = timestamp;
  return false;
}

// ---- The interpreter -----------------------------------------------------------------------

template <typename Path>
class Interpreter {
 public:
  static void Run(int32 dots);

 private:
  using Handler = ::Handler;

  static bool Step();
  static void QuietStep();
  static uint8 FetchOpcode(int32* reported);

  using Bus = typename Path::Bus;

  // Inline everywhere, so that the fast bus's plain reads cost no call.
  [[gnu::always_inline]] static uint8 Read(uint32 a) { return Bus::Read(a); }
  [[gnu::always_inline]] static void Write(uint32 a, uint8 v) { Bus::Write(a, v); }
  // A short backward jump may close a wait loop.
  static void JumpedBack(uint16 from, uint16 target) {
    if constexpr (Path::kSkipWaitLoops) {
      if (target <= from && from - target <= kMaxLoopBytes) {
        if (target != wait_loop.start) {
          // Another loop: what was seen of the last one says nothing about it.
          wait_loop.start = target;
          wait_loop.rejected = wait_loop.in_slice = wait_loop.verified = false;
        }
        // The loop's start is looked at by the full checks, but for nothing while a cycle hook or
        // a debugger rules out skipping: then only what AtLoopStart would do is done.
        if (MapIRQHook || X6502_DebugHook) {
          wait_loop.in_slice = wait_loop.verified = false;
        } else if (!wait_loop.rejected) {
          EndQuietRun();
        }
      }
    }
  }
  // Zero-page and stack writes bypass the write table.
  static void WriteRam(uint32 a, uint8 v) {
    if constexpr (Path::kSkipWaitLoops) NoteCpuMemoryChanged();
    RAM[a] = v;
  }

  [[gnu::always_inline]] static uint8 Fetch() { return Read(X.PC++); }
  [[gnu::always_inline]] static uint16 FetchWord() {
    const uint8 low = Fetch();
    return low | Fetch() << 8;
  }
  static uint16 ReadVector(uint16 vector) {
    const uint8 low = Read(vector);
    return low | Read(vector + 1) << 8;
  }
  // A pointer in the zero page; its high byte comes from $00 after $FF.
  static uint16 ReadPointer(uint8 z) {
    const uint8 low = Read(z);
    return low | Read(static_cast<uint8>(z + 1)) << 8;
  }

  static void Push(uint8 v) { WriteRam(kStackPage + X.S--, v); }
  static uint8 Pull() { return Read(kStackPage + ++X.S); }
  static void PushAddress(uint16 a) {
    Push(a >> 8);
    Push(a & 0xFF);
  }
  static uint16 PullAddress() {
    const uint8 low = Pull();
    return low | Pull() << 8;
  }

  // A read through an index: crossing a page costs a dummy read in the wrong page and a cycle.
  static uint8 ReadIndexed(uint16 base, uint8 index) {
    const uint32 target = base + index;
    if ((base ^ target) & 0x100) {
      Read((target & 0xFFFF) ^ 0x100);
      AddCycles(1);
    }
    return Read(target & 0xFFFF);
  }
  // Stores and read-modify-writes through an index always make the dummy read, at no cost.
  static uint16 IndexForWrite(uint16 base, uint8 index) {
    Read((base & 0xFF00) | ((base + index) & 0xFF));
    return (base + index) & 0xFFFF;
  }

  template <Mode kMode>
  static uint8 IndexRegister() {
    if constexpr (kMode == Mode::kZeroPageX || kMode == Mode::kAbsoluteX) {
      return X.X;
    } else {
      return X.Y;
    }
  }

  // The operand of a reading instruction.
  template <Mode kMode>
  [[gnu::always_inline]] static uint8 ReadOperand() {
    using enum Mode;
    if constexpr (kMode == kImmediate) {
      return Fetch();
    } else if constexpr (kMode == kZeroPage) {
      return Read(Fetch());
    } else if constexpr (kMode == kZeroPageX || kMode == kZeroPageY) {
      return Read(static_cast<uint8>(Fetch() + IndexRegister<kMode>()));
    } else if constexpr (kMode == kAbsolute) {
      return Read(FetchWord());
    } else if constexpr (kMode == kAbsoluteX || kMode == kAbsoluteY) {
      return ReadIndexed(FetchWord(), IndexRegister<kMode>());
    } else if constexpr (kMode == kIndirectX) {
      return Read(ReadPointer(static_cast<uint8>(Fetch() + X.X)));
    } else {
      static_assert(kMode == kIndirectY, "a mode without an operand address");
      return ReadIndexed(ReadPointer(Fetch()), X.Y);
    }
  }

  // The address a store or a read-modify-write instruction goes to.
  template <Mode kMode>
  [[gnu::always_inline]] static uint16 TargetAddress() {
    using enum Mode;
    if constexpr (kMode == kZeroPage) {
      return Fetch();
    } else if constexpr (kMode == kZeroPageX || kMode == kZeroPageY) {
      return static_cast<uint8>(Fetch() + IndexRegister<kMode>());
    } else if constexpr (kMode == kAbsolute) {
      return FetchWord();
    } else if constexpr (kMode == kAbsoluteX || kMode == kAbsoluteY) {
      return IndexForWrite(FetchWord(), IndexRegister<kMode>());
    } else if constexpr (kMode == kIndirectX) {
      return ReadPointer(static_cast<uint8>(Fetch() + X.X));
    } else {
      static_assert(kMode == kIndirectY, "a mode without an operand address");
      return IndexForWrite(ReadPointer(Fetch()), X.Y);
    }
  }

  template <Mode kMode>
  static void Store(uint8 v) {
    const uint16 a = TargetAddress<kMode>();
    if constexpr (InZeroPage(kMode)) {
      WriteRam(a, v);
    } else {
      Write(a, v);
    }
  }

  // Outside the zero page the unchanged value is written back before the new one.
  template <Mnemonic kOp, Mode kMode>
  static void Modify() {
    if constexpr (kMode == Mode::kAccumulator) {
      X.A = Modified<kOp>(X.A);
    } else {
      const uint16 a = TargetAddress<kMode>();
      const uint8 m = Read(a);
      if constexpr (InZeroPage(kMode)) {
        WriteRam(a, Modified<kOp>(m));
      } else {
        Write(a, m);
        Write(a, Modified<kOp>(m));
      }
    }
  }

  // SHA, SHX, SHY and TAS store a register ANDed with the base address's high byte plus one.
  // The high byte is worked back from the target, so an index that wraps past $FFFF makes the
  // factor 0.
  template <Mnemonic kOp, Mode kMode>
  static void StoreWithHighByte() {
    using enum Mnemonic;
    const uint8 index = IndexRegister<kMode>();
    const uint16 target = TargetAddress<kMode>();
    const uint8 factor = static_cast<uint8>(((uint32{target} - index) >> 8) + 1);
    uint8 v;
    if constexpr (kOp == kSha) {
      v = X.A & X.X & factor;
    } else if constexpr (kOp == kShx) {
      v = X.X & factor;
    } else if constexpr (kOp == kShy) {
      v = X.Y & factor;
    } else {
      static_assert(kOp == kTas);
      X.S = X.A & X.X;
      v = X.S & factor;
    }
    Write(target, v);
  }

  // LAS is addressed like a read-modify-write and writes its operand back twice.
  template <Mode kMode>
  static void LoadAndStack() {
    const uint16 a = TargetAddress<kMode>();
    const uint8 m = Read(a);
    Write(a, m);
    X.A = X.X = X.S = m & X.S;
    SetZN(X.A);
    Write(a, m);
  }

  // Immediate and zero-page NOPs skip their operand without reading it; the absolute ones read.
  template <Mode kMode>
  static void Nop() {
    using enum Mode;
    if constexpr (kMode == kImmediate || kMode == kZeroPage || kMode == kZeroPageX) {
      ++X.PC;
    } else if constexpr (kMode != kImplied) {
      ReadOperand<kMode>();
    }
  }

  [[gnu::always_inline]] static void Branch(bool taken) {
    if (!taken) {
      ++X.PC;  // the offset is not read
      return;
    }
    const auto offset = static_cast<int8>(Fetch());
    const uint16 target = X.PC + offset;
    AddCycles(1);
    if ((target ^ X.PC) & 0x100) AddCycles(1);
    JumpedBack(X.PC, target);
    X.PC = target;
  }

  static void EnterInterrupt(uint16 vector) {
    AddCycles(kInterruptCycles);
    PushAddress(X.PC);
    Push((X.P & ~B_FLAG) | U_FLAG);
    X.P |= I_FLAG;
    X.PC = ReadVector(vector);
  }

  // Flow, stack, flag, register and JAM instructions.
  template <Mnemonic kOp, Mode kMode>
  static void Control() {
    using enum Mnemonic;
    if constexpr (kOp == kBrk) {
      ++X.PC;  // the byte after BRK is skipped
      PushAddress(X.PC);
      Push(X.P | B_FLAG | U_FLAG);
      X.P |= I_FLAG;
      X.prevP |= I_FLAG;
      X.PC = ReadVector(kIrqVector);
      EndQuietRun();  // each opcode that may change the I flag
    } else if constexpr (kOp == kRti) {
      X.P = Pull();
      X.PC = PullAddress();
      X.prevP = X.P;
      EndQuietRun();
    } else if constexpr (kOp == kRts) {
      X.PC = PullAddress() + 1;
    } else if constexpr (kOp == kJsr) {
      const uint8 low = Fetch();
      PushAddress(X.PC);  // the address of the operand's high byte
      X.PC = low | Read(X.PC) << 8;
    } else if constexpr (kOp == kJmp && kMode == Mode::kAbsolute) {
      const uint16 target = FetchWord();
      JumpedBack(X.PC, target);
      X.PC = target;
    } else if constexpr (kOp == kJmp) {
      // The pointer's high byte comes from the same page as its low byte.
      const uint16 pointer = FetchWord();
      const uint8 low = Read(pointer);
      X.PC = low | Read((pointer & 0xFF00) | ((pointer + 1) & 0xFF)) << 8;
    } else if constexpr (kOp == kPha) {
      Push(X.A);
    } else if constexpr (kOp == kPhp) {
      Push(X.P | B_FLAG | U_FLAG);
    } else if constexpr (kOp == kPla) {
      X.A = Pull();
      SetZN(X.A);
    } else if constexpr (kOp == kPlp) {
      X.P = Pull();
      EndQuietRun();
    } else if constexpr (kOp == kClc) {
      X.P &= ~C_FLAG;
    } else if constexpr (kOp == kSec) {
      X.P |= C_FLAG;
    } else if constexpr (kOp == kCli) {
      X.P &= ~I_FLAG;
      EndQuietRun();
    } else if constexpr (kOp == kSei) {
      X.P |= I_FLAG;
      EndQuietRun();
    } else if constexpr (kOp == kClv) {
      X.P &= ~V_FLAG;
    } else if constexpr (kOp == kCld) {
      X.P &= ~D_FLAG;
    } else if constexpr (kOp == kSed) {
      X.P |= D_FLAG;
    } else if constexpr (kOp == kTax) {
      X.X = X.A;
      SetZN(X.X);
    } else if constexpr (kOp == kTay) {
      X.Y = X.A;
      SetZN(X.Y);
    } else if constexpr (kOp == kTxa) {
      X.A = X.X;
      SetZN(X.A);
    } else if constexpr (kOp == kTya) {
      X.A = X.Y;
      SetZN(X.A);
    } else if constexpr (kOp == kTsx) {
      X.X = X.S;
      SetZN(X.X);
    } else if constexpr (kOp == kTxs) {
      X.S = X.X;
    } else if constexpr (kOp == kInx) {
      SetZN(++X.X);
    } else if constexpr (kOp == kIny) {
      SetZN(++X.Y);
    } else if constexpr (kOp == kDex) {
      SetZN(--X.X);
    } else if constexpr (kOp == kDey) {
      SetZN(--X.Y);
    } else {
      // The CPU stops: the opcode runs again and again until a reset.
      static_assert(kOp == kJam, "instruction without a handler");
      AddCycles(kJamCycles);
      X.jammed = 1;
      --X.PC;
    }
  }

  template <std::size_t kOpcode>
  static void Execute() {
    using enum Mnemonic;
    constexpr Mnemonic kOp = kOpcodes[kOpcode].mnemonic;
    constexpr Mode kMode = kOpcodes[kOpcode].mode;
    constexpr Access kAccess = InfoOf(kOp).access;
    if constexpr (kOp == kNop) {
      Nop<kMode>();
    } else if constexpr (kOp == kLas) {
      LoadAndStack<kMode>();
    } else if constexpr (kOp == kSha || kOp == kShx || kOp == kShy || kOp == kTas) {
      StoreWithHighByte<kOp, kMode>();
    } else if constexpr (kAccess == Access::kRead) {
      Use<kOp>(ReadOperand<kMode>());
    } else if constexpr (kAccess == Access::kWrite) {
      Store<kMode>(Stored<kOp>());
    } else if constexpr (kAccess == Access::kReadModifyWrite) {
      Modify<kOp, kMode>();
    } else if constexpr (kMode == Mode::kRelative) {
      Branch(BranchTaken<kOp>());
    } else {
      Control<kOp, kMode>();
    }
  }

  template <std::size_t... kOpcode>
  static constexpr std::array<Handler, sizeof...(kOpcode)> MakeDispatch(
      std::index_sequence<kOpcode...>) {
    return {&Execute<kOpcode>...};
  }

  static const std::array<Handler, 256> kDispatch;

  // One branch per check, in order of priority: reset, NMI promotion, NMI, IRQ.
  static void CheckInterrupts() {
    if (X.pendingIrq & IRQ_RESET) {
      X.PC = ReadVector(kResetVector);
      X.jammed = 0;
      X.P = I_FLAG;
      X.pendingIrq &= ~IRQ_RESET;
    } else if (X.pendingIrq & IRQ_NMI2) {
      X.pendingIrq = (X.pendingIrq & ~IRQ_NMI2) | IRQ_NMI;
    } else if (X.pendingIrq & IRQ_NMI) {
      if (!X.jammed) {
        EnterInterrupt(kNmiVector);
        X.pendingIrq &= ~IRQ_NMI;
      }
    } else if (!(X.prevP & I_FLAG) && !X.jammed) {
      // The I flag as it stood before the last instruction masks the IRQ, so CLI and PLP act
      // one instruction late. The sources keep their bits until they clear them.
      EnterInterrupt(kIrqVector);
    }
  }
};

template <typename Path>
constexpr std::array<typename Interpreter<Path>::Handler, 256> Interpreter<Path>::kDispatch =
    MakeDispatch(std::make_index_sequence<256>());

template <typename Path>
void Interpreter<Path>::Run(int32 dots) {
  // What a restored state brings is trusted only within bounds (one unsigned test for each, as
  // this runs some thousand times a frame).
  if (static_cast<uint32>(X.cycleBudget) + uint32{kBudgetLimit} > 2u * kBudgetLimit) {
    X.cycleBudget = std::clamp(X.cycleBudget, -kBudgetLimit, kBudgetLimit);
  }
  if (static_cast<uint32>(X.extraCycles) > uint32{kExtraCyclesLimit}) {
    X.extraCycles = std::clamp(X.extraCycles, 0, kExtraCyclesLimit);
  }

  X.cycleBudget += dots * (PAL ? kPalUnitsPerDot : kNtscUnitsPerDot);
  if constexpr (Path::kSkipWaitLoops) {
    wait_loop.in_slice = false;
    if (DirectReadsStale()) RefreshDirectReads();
    if (wait_loop.verified && wait_loop.record.count != 0 && FinishSliceInPass()) return;
  }
  if constexpr (Path::kQuietRuns) {
    // Each slice works its quiet run out afresh, as whatever happened between slices (the
    // picture unit's interrupt, a state load) is in what QuietCycles reads. Only a wait loop's
    // start is not, and takes the full checks.
    quiet_cycles = quiet_start = X.PC == wait_loop.start && !wait_loop.rejected ? 0 : QuietCycles();
    while (X.cycleBudget > 0) {
      if (quiet_cycles > 0) {
        QuietStep();
      } else if (!Step()) {
        break;
      }
    }
    EndQuietRun();
  } else {
    while (X.cycleBudget > 0) {
      if (!Step()) return;
    }
  }
}

// One instruction with every check before it. False when an interrupt entry used up the slice.
template <typename Path>
[[gnu::always_inline]] inline bool Interpreter<Path>::Step() {
  if (X.pendingIrq && !(Path::kSkipWaitLoops && OnlyMaskedIrq())) {
    CheckInterrupts();
    X.pendingIrq &= ~IRQ_ONESHOT;
    if (X.cycleBudget <= 0) {
      // An interrupt entry used up the slice; its handler starts in the next one.
      X.prevP = X.P;
      return false;
    }
  }
  if constexpr (Path::kSkipWaitLoops) {
    if (X.PC == wait_loop.start && !wait_loop.rejected && AtLoopStart(kDispatch)) return true;
  }
  if (X6502_DebugHook) X6502_DebugHook();
  int32 reported;
  const uint8 opcode = FetchOpcode(&reported);
  Path::ClockSound(reported);
  if constexpr (Path::kQuietRuns) quiet_cycles = quiet_start = QuietCycles();
  ++X.PC;
  kDispatch[opcode]();
  return true;
}

// What every instruction starts with, checked or quiet: the opcode's fetch, its cycles counted
// against the slice and the clock, and the board's cycle hook told of them and of the extra
// cycles owed from before. Returns the opcode; `reported` gets the cycles the hook was told.
template <typename Path>
[[gnu::always_inline]] inline uint8 Interpreter<Path>::FetchOpcode(int32* reported) {
  X.prevP = X.P;
  const uint8 opcode = Read(X.PC);
  const int32 cycles = CycTable[opcode];
  *reported = cycles + X.extraCycles;
  X.cycleBudget -= kCycleUnits[opcode];
  timestamp += cycles;
  X.extraCycles = 0;
  if (MapIRQHook) MapIRQHook(*reported);
  return opcode;
}

// One instruction in a quiet run: the checks would change nothing, so only the fetch, the cycle
// counts, the board's cycle hook and the sound clock's counters remain, in the same order.
template <typename Path>
[[gnu::always_inline]] inline void Interpreter<Path>::QuietStep() {
  int32 reported;
  const uint8 opcode = FetchOpcode(&reported);
  // While nothing is due the sound clock's counters owe these cycles too.
  quiet_cycles -= reported;
  if (quiet_cycles <= 0) [[unlikely]] {
    // Something may be due at this fetch (or the hook ended the run): the counters are paid up
    // to it, then the whole clock runs, and the full checks come before the next instruction.
    quiet_cycles += reported;
    EndQuietRun();
    Path::ClockSound(reported);
  }
  ++X.PC;
  kDispatch[opcode]();
}

}  // namespace

void X6502_Init() {
  X = X6502{};
  for (int v = 0; v < 256; ++v) ZNTable[v] = v == 0 ? Z_FLAG : (v & 0x80 ? N_FLAG : 0);
}

void X6502_Power() {
  X = X6502{};
  wait_loop = {};
  NoteCpuMemoryChanged();
  X.S = kPowerStack;
  timestamp = 0;
  X6502_Reset();
}

void X6502_Reset() {
  NoteCpuMemoryChanged();
  X.pendingIrq = IRQ_RESET;
  EndQuietRun();
}

void X6502_RunDebug(int32 dots) {
  if (use_plain_path) {
    Interpreter<PlainPath>::Run(dots);
    NoteCpuMemoryChanged();  // its writes are not counted
  } else {
    Interpreter<FastPath>::Run(dots);
  }
}

void X6502_UsePlainPath(bool plain) { use_plain_path = plain; }

// Every change of the interrupt lines ends a quiet run.
void X6502_IRQBegin(int w) {
  X.pendingIrq |= w;
  EndQuietRun();
}

void X6502_IRQEnd(int w) {
  X.pendingIrq &= ~w;
  EndQuietRun();
}

void TriggerNMI() {
  X.pendingIrq |= IRQ_NMI;
  EndQuietRun();
}

void TriggerNMI2() {
  X.pendingIrq |= IRQ_NMI2;
  EndQuietRun();
}

uint8 X6502_DMR(uint32 A) {
  NoteCpuMemoryChanged();
  AddCycles(1);
  return TableBus::Read(A);
}

void X6502_DMW(uint32 A, uint8 V) {
  NoteCpuMemoryChanged();
  AddCycles(1);
  TableBus::Write(A, V);
}

void VEKUI_NMI() {
  X.pendingIrq |= IRQ_NMI;
  EndQuietRun();
}

void VEKUI_IRQ() {
  X.pendingIrq |= IRQ_ONESHOT;
  EndQuietRun();
}

void VEKUI_GetIVectors(uint16* reset, uint16* irq, uint16* nmi) {
  vekuindbg = 1;
  NoteCpuMemoryChanged();  // the reads go through handlers
  const auto vector = [](uint16 a) {
    const uint8 low = TableBus::Read(a);
    return static_cast<uint16>(low | TableBus::Read(a + 1) << 8);
  };
  *reset = vector(kResetVector);
  *nmi = vector(kNmiVector);
  *irq = vector(kIrqVector);
  vekuindbg = 0;
}
