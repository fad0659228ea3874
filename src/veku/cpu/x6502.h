// The console's 6502 processor (no decimal mode): its state record, interrupt lines, DMA cycles
// and run loop.
//
// The picture unit's frame loop drives the CPU in slices of PPU dots. Before each instruction the
// CPU reports the cycles spent since the last report to the board's MapIRQHook and then to the
// sound unit's VEKU_SoundCPUHook; over a frame the reports add up to the change of timestamp.
// Every read goes through the read-handler table and latches dataBus; writes go through the
// write-handler table, except zero-page and stack writes, which go straight into RAM.
#ifndef VEKU_CPU_X6502_H_
#define VEKU_CPU_X6502_H_

#include <array>

#include "veku/types.h"

// The whole lasting state of the CPU (the saved state holds all of it beside the console RAM).
struct X6502 {
  int32 extraCycles;  // cycles beyond the opcode table's cost since the hooks last ran
  uint16 PC;
  uint8 A, X, Y;
  uint8 S;            // stack pointer; the stack is RAM $0100 + S
  uint8 P;            // status flags
  uint8 prevP;        // P just before the current opcode fetch; the IRQ test reads its I bit
  uint8 jammed;       // 1 after a JAM opcode, until a reset
  int32 cycleBudget;  // remaining budget in 1/48 CPU cycle; may end negative
  uint32 pendingIrq;  // IRQ_* bits
  uint8 dataBus;      // last byte read through the read table (open bus)
};

// Status flag bits.
enum : uint8 {
  C_FLAG = 0x01,
  Z_FLAG = 0x02,
  I_FLAG = 0x04,
  D_FLAG = 0x08,
  B_FLAG = 0x10,
  U_FLAG = 0x20,
  V_FLAG = 0x40,
  N_FLAG = 0x80,
};

// Interrupt request bits of X.pendingIrq. Every bit but RESET and the two NMI bits holds the IRQ
// line low; the line is level-triggered, so its sources clear their own bits.
enum : uint32 {
  IRQ_CART = 0x001,
  IRQ_CART2 = 0x002,
  IRQ_RESET = 0x020,
  IRQ_NMI2 = 0x040,  // an NMI taken one instruction later than IRQ_NMI
  IRQ_NMI = 0x080,
  IRQ_DMC = 0x100,
  IRQ_FRAME = 0x200,
  IRQ_ONESHOT = 0x800,  // dropped after one interrupt check
};

// One CPU cycle is this many budget units; a PPU dot is 16 of them on NTSC, 15 on PAL.
inline constexpr int32 kCpuCycleUnits = 48;

extern X6502 X;
extern int32 timestamp;            // CPU cycles of the current frame
extern void (*MapIRQHook)(int a);  // the board's cycle hook, or null
// Called before each instruction (after any interrupt entry) while a debugger is attached; null
// otherwise, so that the plain run loop pays one test for it.
extern void (*X6502_DebugHook)();
extern int vekuindbg;  // 1 while VEKUI_GetIVectors reads; handlers with side effects skip them
extern const std::array<uint8, 256> CycTable;  // base cycles of each opcode
extern uint8 ZNTable[256];                     // Z and N of a result: P = (P & 0x7D) | ZNTable[v]

// Zeroes X and builds ZNTable; once, when the core starts.
void X6502_Init();
// Clears the registers (S = 0xFD), the budget and timestamp, then requests a reset.
void X6502_Power();
// Replaces every pending request by a reset, taken before the next instruction.
void X6502_Reset();
// Runs the CPU for a slice of that many PPU dots. A slice may overrun by part of an instruction;
// the next slice pays for it.
void X6502_RunDebug(int32 dots);
// For tests: true runs the plain interpreter, every access through the handler tables and every
// instruction run; false (the default) the fast one, which must leave the very same state.
void X6502_UsePlainPath(bool plain);

void X6502_IRQBegin(int w);
void X6502_IRQEnd(int w);
void TriggerNMI();
void TriggerNMI2();

// One-cycle bus accesses for DMA. Their cycles reach the hooks with the next instruction.
uint8 X6502_DMR(uint32 A);
void X6502_DMW(uint32 A, uint8 V);

// For front ends.
void VEKUI_NMI();
void VEKUI_IRQ();
void VEKUI_GetIVectors(uint16* reset, uint16* irq, uint16* nmi);

#endif  // VEKU_CPU_X6502_H_
