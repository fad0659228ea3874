// Mapper 73: a 16 KiB program bank and a cycle counter that counts up in 16 or 8 bits and reloads
// from a 16-bit value, written four bits at a time, as it overflows, raising the interrupt.
#include "veku/mappers/old_style.h"

namespace {

struct Registers {
  uint8 IRQx = 0;   // the enable that an acknowledge restores
  uint8 IRQm = 0;   // non-zero: the counter's low byte counts alone
  uint16 IRQr = 0;  // the reload
} regs;

SFORMAT StateRegs[] = {
    StateRow("IRQX", regs.IRQx), StateRow("IRQM", regs.IRQm), StateRow("IRQR", regs.IRQr), {}};

void Mapper73Write(uint32 A, uint8 V) {
  switch (A & 0xF000) {
    case 0x8000:
    case 0x9000:
    case 0xA000:
    case 0xB000: {
      const int shift = static_cast<int>(((A >> 12) & 3) * 4);
      regs.IRQr = static_cast<uint16>((regs.IRQr & ~(0xF << shift)) | ((V & 15) << shift));
      break;
    }
    case 0xC000:
      regs.IRQm = V & 4;
      regs.IRQx = V & 1;
      iNESIRQa = V & 2;
      if (iNESIRQa) {
        if (regs.IRQm) {
          iNESIRQCount |= regs.IRQr & 0xFF;
        } else {
          iNESIRQCount = regs.IRQr;
        }
      }
      old_style::AcknowledgeIrq();
      break;
    case 0xD000:
      old_style::AcknowledgeIrq();
      iNESIRQa = regs.IRQx;
      break;
    case 0xF000:
      ROM_BANK16(0x8000, V);
      break;
    default:
      break;
  }
}

void Mapper73IRQHook(int a) {
  for (int i = 0; i < a && iNESIRQa; ++i) {
    // The counter is 16 bits wide; a count from a state is taken modulo that.
    const int32 count = iNESIRQCount & 0xFFFF;
    if (regs.IRQm) {
      if ((count & 0xFF) == 0xFF) {
        iNESIRQCount = regs.IRQr;
        old_style::RaiseIrq();
      } else {
        iNESIRQCount = count + 1;
      }
    } else if (count == 0xFFFF) {
      iNESIRQCount = regs.IRQr;
      old_style::RaiseIrq();
    } else {
      iNESIRQCount = count + 1;
    }
  }
}

}  // namespace

void Mapper73_init() {
  regs = {};
  SetWriteHandler(0x8000, 0xFFFF, Mapper73Write);
  MapIRQHook = Mapper73IRQHook;
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}
