// The debugger: breakpoints and watchpoints on CPU, picture-unit and sprite memory (each with an
// optional condition), single steps, step-out and run-to requests, cycle and instruction limits,
// and a break on undocumented opcodes. A break pauses emulation.
//
// DebugCycle makes the check before an instruction. A front end attaches the debugger by setting
// X6502_DebugHook to DebugCycle (after setting StackAddrBackup to X.S) and detaches it by
// setting the hook back to null; neither program attaches one.
#ifndef VEKU_DEBUG_DEBUG_H_
#define VEKU_DEBUG_DEBUG_H_

#include <array>

#include "veku/debug/conditions.h"
#include "veku/types.h"

// Entry flags.
enum : uint8 {
  WP_E = 0x01,  // enabled
  WP_W = 0x02,  // write
  WP_R = 0x04,  // read
  WP_X = 0x08,  // execute
  WP_F = 0x10,  // forbid: no break may happen at these addresses
  BT_P = 0x20,  // picture-unit memory
  BT_S = 0x40,  // sprite memory
};

// Break ids other than an entry's index.
enum : int {
  BREAK_STEP = -1,
  BREAK_BAD_OP = -2,
  BREAK_CYCLES = -3,
  BREAK_INSTRUCTIONS = -4,
};

struct watchpointinfo {
  uint16 start_addr = 0;  // CPU or picture-unit address, or sprite-memory index
  uint16 end_addr = 0;    // inclusive; 0 for a single address
  uint8 flags = 0;        // WP_* and BT_*
  Condition* cond_tree = nullptr;
  char* cond_text = nullptr;    // heap copy (malloc) of the condition, or null
  char* description = nullptr;  // heap copy (malloc) of the entry's name, or null
};

inline constexpr int kMaxWatchpoints = 64;
// Entries 0 to numWPs - 1 are the user's; the last is the run-to-address breakpoint, whose
// flags byte only says whether it is on.
extern watchpointinfo watchpoint[kMaxWatchpoints + 1];
extern int numWPs;

struct DebuggerState {
  bool step = false;      // break before the next instruction
  bool step_out = false;  // break after the RTS that leaves the current subroutine
  bool run_line = false;
  uint64 run_line_end = 0;  // cycle time at which a run-to-line request breaks
  bool break_on_bad_op = false;
  int32 jsr_depth = 0;  // subroutines entered while stepping out
};

extern bool break_on_cycles;
extern uint32 break_cycles_limit;
extern uint64 total_cycles_base;
extern uint64 delta_cycles_base;
extern bool break_on_instructions;
extern uint32 break_instructions_limit;
extern uint32 total_instructions;
extern uint32 delta_instructions;

extern uint8 StackAddrBackup;     // S before the previous instruction
extern uint16 StackNextIgnorePC;  // where an expected stack change is complete; 0xFFFF: none

// Position in the vertical blank, for display.
extern int vblankScanLines;
extern int vblankPixel;

// By opcode: length (0 for undocumented opcodes), how the data operand is addressed, and what
// the instruction does with it.
enum : uint8 {
  OPT_NONE = 0,
  OPT_INDX = 1,
  OPT_ZP = 2,
  OPT_ABS = 3,
  OPT_INDY = 4,
  OPT_ZPX = 5,
  OPT_ABSY = 6,
  OPT_ABSX = 7,
  OPT_ZPY = 8,
};
extern const std::array<uint8, 256> opsize;
extern const std::array<uint8, 256> optype;
extern const std::array<uint8, 256> opbrktype;  // 0 none, WP_W, WP_R, or both

// Fills entry `num` (0-63). `end` -1 means a single address. Returns what checkCondition gives,
// or 1 (nothing changed) for an entry number out of range.
int NewBreak(const char* name, int start, int end, uint32 type, const char* condition, uint32 num,
             bool enable);
// Parses the condition into the entry. Returns 0, or 2 when it does not parse; the entry is
// then left without a condition. Text of blanks only removes the condition.
int checkCondition(const char* condition, int num);
// 1 when the entry has no condition or its condition holds.
int condition(const watchpointinfo* wp);
// Pauses emulation, unless not forced and an enabled forbid entry covers the PC.
void BreakHit(int id, bool force);
void DebugCycle();
DebuggerState* VEKUI_Debugger();

void ResetDebugStatisticsCounters();
void ResetDebugStatisticsDeltaCounters();
void IncrementInstructionsCounters();

// Address translation for CPU addresses $8000-$FFFF; -1 outside the first PRG chip.
int GetNesFileAddress(int A);
int getBank(int A);
// The CPU address from $8000 through which that iNES file offset is mapped now, or -1.
int GetRomAddress(int A);
// Null outside the chip.
uint8* GetNesPRGPointer(int offset);
uint8* GetNesCHRPointer(int offset);

// CPU memory as the debugger sees it: picture-unit registers without side effects, $4000-$4FFF
// as 0xFF, the rest through the read handlers (0 without a game).
uint8 GetMem(uint16 A);
// The byte at the picture unit's current VRAM address.
uint8 GetPPUMem(uint8 unused);
// An address typed by the user: up to 4 hex digits, or a vector's name. -1 when none.
int offsetStringToInt(uint32 type, const char* text);

#endif  // VEKU_DEBUG_DEBUG_H_
