// The console's 6502 processor: its state record, interrupt lines and run loop.
//
// The picture unit's frame loop drives the CPU in slices of PPU dots. Before each instruction the
// CPU reports the cycles spent to the board's MapIRQHook and to the sound unit's CPU hook.
#ifndef VEKU_CPU_X6502_H_
#define VEKU_CPU_X6502_H_

#include "veku/types.h"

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
// line low; the line is level-triggered.
enum : uint32 {
  IRQ_CART = 0x001,
  IRQ_CART2 = 0x002,
  IRQ_RESET = 0x020,
  IRQ_NMI2 = 0x040,
  IRQ_NMI = 0x080,
  IRQ_DMC = 0x100,
  IRQ_FRAME = 0x200,
  IRQ_ONESHOT = 0x800,
};

// One CPU cycle is this many budget units.
inline constexpr int32 kCpuCycleUnits = 48;

extern X6502 X;
extern int32 timestamp;            // CPU cycles of the current frame
extern void (*MapIRQHook)(int a);  // the board's cycle hook, or null
extern int vekuindbg;              // set while the vectors are read for a debugger
extern const uint8 CycTable[256];
extern uint8 ZNTable[256];

void X6502_Init();
void X6502_Power();
void X6502_Reset();
void X6502_RunDebug(int32 dots);

void X6502_IRQBegin(int w);
void X6502_IRQEnd(int w);
void TriggerNMI();
void TriggerNMI2();

// One-cycle bus accesses for DMA.
uint8 X6502_DMR(uint32 A);
void X6502_DMW(uint32 A, uint8 V);

void VEKUI_NMI();
void VEKUI_IRQ();
void VEKUI_GetIVectors(uint16* reset, uint16* irq, uint16* nmi);

#endif  // VEKU_CPU_X6502_H_
