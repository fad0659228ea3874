#include "busy_image.h"

#include <algorithm>

#include "support/ines_image.h"

namespace bench {
namespace {

constexpr int kBoard = 69;
// Cycles between two interrupts of the board's counter: about ten a frame.
constexpr int kIrqPeriod = 3000;
constexpr uint8 kPeriodLow = kIrqPeriod & 0xFF;
constexpr uint8 kPeriodHigh = kIrqPeriod >> 8;

// The program at $F000, hand-assembled. Zero page: $10 passes of the main loop, $11 interrupts
// taken, $12 frames (counted by the NMI), $13 the last controller bit read.
//
//   reset:  sei / cld / ldx #$FF / txs
//           lda #$40 / sta $4017        no frame interrupt from the sound unit
//           lda #$80 / sta $2000        NMI on
//           lda #$1E / sta $2001        background and sprites on
//           jsr arm / cli
//   loop:   ldx #0
//   add:    lda $0300,x / clc / adc $12 / sta $0300,x / inx / bne add
//           inc $10 / jmp loop
//   arm:    command $E, $F: the counter; command $D = $81: counting and its interrupt on
//           rts
//   irq:    pha / inc $11 / jsr arm / pla / rti
//   nmi:    pha / inc $12 / strobe $4016 / lda $4016 / sta $13 / pla / rti
constexpr uint16 kReset = 0xF000;
constexpr uint16 kIrq = 0xF04A;
constexpr uint16 kNmi = 0xF052;
// clang-format off
const std::vector<uint8> kProgram = {
    // reset ($F000)
    0x78, 0xD8, 0xA2, 0xFF, 0x9A,
    0xA9, 0x40, 0x8D, 0x17, 0x40,
    0xA9, 0x80, 0x8D, 0x00, 0x20,
    0xA9, 0x1E, 0x8D, 0x01, 0x20,
    0x20, 0x2B, 0xF0, 0x58,
    // loop ($F018)
    0xA2, 0x00,
    0xBD, 0x00, 0x03, 0x18, 0x65, 0x12, 0x9D, 0x00, 0x03, 0xE8, 0xD0, 0xF4,
    0xE6, 0x10, 0x4C, 0x18, 0xF0,
    // arm ($F02B)
    0xA9, 0x0E, 0x8D, 0x00, 0x80, 0xA9, kPeriodLow, 0x8D, 0x00, 0xA0,
    0xA9, 0x0F, 0x8D, 0x00, 0x80, 0xA9, kPeriodHigh, 0x8D, 0x00, 0xA0,
    0xA9, 0x0D, 0x8D, 0x00, 0x80, 0xA9, 0x81, 0x8D, 0x00, 0xA0,
    0x60,
    // irq ($F04A)
    0x48, 0xE6, 0x11, 0x20, 0x2B, 0xF0, 0x68, 0x40,
    // nmi ($F052)
    0x48, 0xE6, 0x12,
    0xA9, 0x01, 0x8D, 0x16, 0x40, 0xA9, 0x00, 0x8D, 0x16, 0x40,
    0xAD, 0x16, 0x40, 0x85, 0x13,
    0x68, 0x40,
};
// clang-format on

constexpr size_t kTopBlock = 0x1000;
constexpr size_t kVectors = 0xFFA;  // $FFFA within the block at $F000

void PutWord(std::vector<uint8>* block, size_t at, uint16 word) {
  (*block)[at] = word & 0xFF;
  (*block)[at + 1] = word >> 8;
}

}  // namespace

std::vector<uint8> BusyImage() {
  test_support::InesImage image({.mapper = kBoard, .prg_kib = 128, .chr_kib = 128});
  std::vector<uint8> top(kTopBlock, 0xEA);  // NOP
  std::copy(kProgram.begin(), kProgram.end(), top.begin());
  PutWord(&top, kVectors, kNmi);
  PutWord(&top, kVectors + 2, kReset);
  PutWord(&top, kVectors + 4, kIrq);
  image.PlaceTopInEveryBank(top);
  return image.Bytes();
}

}  // namespace bench
