// The sound unit under the console's own CPU: small 6502 programs that take its interrupts,
// acknowledge them through the registers and lose cycles to its sample fetches.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "machine.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"

namespace apu_test {
namespace {

std::array<uint8, 0x800> ram;
std::vector<uint8> program;

uint8 ReadProgram(uint32 address) { return program[address - 0x8000]; }

// Loads `code` at $8000 with `handler` at $8100 for IRQ and NMI, powers the CPU on and runs it
// for `cycles` CPU cycles.
void RunProgram(const std::vector<uint8>& code, const std::vector<uint8>& handler, int32 cycles) {
  program.assign(0x8000, 0xEA);
  std::copy(code.begin(), code.end(), program.begin());
  std::copy(handler.begin(), handler.end(), program.begin() + 0x100);
  for (uint32 vector : {0x7FFA, 0x7FFE}) {
    program[vector] = 0x00;
    program[vector + 1] = 0x81;
  }
  program[0x7FFC] = 0x00;
  program[0x7FFD] = 0x80;
  ram.fill(0);
  RAM = ram.data();
  SetReadHandler(0x0000, 0x07FF, ARAML);
  SetWriteHandler(0x0000, 0x07FF, BRAML);
  SetReadHandler(0x8000, 0xFFFF, ReadProgram);
  X6502_Init();
  X6502_Power();
  for (int32 dots = 3 * cycles; dots > 0; dots -= 341) X6502_RunDebug(std::min(dots, 341));
}

TEST(Program, TakesTheFrameInterruptOncePerFourStepsWhenItAcknowledgesIt) {
  Machine m;
  const std::vector<uint8> code = {
      0xA9, 0x00,        // LDA #$00
      0x8D, 0x17, 0x40,  // STA $4017: four steps, interrupt on
      0x58,              // CLI
      0x4C, 0x06, 0x80,  // JMP *
  };
  const std::vector<uint8> handler = {
      0xAD, 0x15, 0x40,  // LDA $4015: acknowledges
      0x85, 0x01,        // STA $01
      0xE6, 0x00,        // INC $00
      0x40,              // RTI
  };
  RunProgram(code, handler, 100000);
  EXPECT_EQ(ram[0], 3) << "at 29830, 59660 and 89490 cycles after the write";
  EXPECT_EQ(ram[1] & 0x40, 0x40) << "the handler saw the frame flag";
}

TEST(Program, TakesTheDmcInterruptOnceAtTheEndOfTheSample) {
  Machine m;
  const std::vector<uint8> code = {
      0xA9, 0x40, 0x8D, 0x17, 0x40,  // $4017 = $40: no frame interrupt
      0xA9, 0x8F, 0x8D, 0x10, 0x40,  // $4010 = $8F: interrupt, fastest rate
      0xA9, 0x01, 0x8D, 0x13, 0x40,  // $4013 = 1: 17 bytes
      0xA9, 0x10, 0x8D, 0x15, 0x40,  // $4015 = $10: start
      0x58,                          // CLI
      0x4C, 0x15, 0x80,              // JMP *
  };
  const std::vector<uint8> handler = {
      0xAD, 0x15, 0x40,  // LDA $4015
      0x85, 0x01,        // STA $01
      0xA9, 0x00,        // LDA #0
      0x8D, 0x15, 0x40,  // STA $4015: acknowledges
      0xE6, 0x00,        // INC $00
      0x40,              // RTI
  };
  RunProgram(code, handler, 30000);
  EXPECT_EQ(ram[0], 1);
  EXPECT_EQ(ram[1], 0x80) << "the DMC flag, and the sample over";
}

TEST(Program, SampleFetchesTakeFourCyclesFromTheProgram) {
  // A counting loop of 8 cycles a turn runs fewer turns while a sample plays: the fastest rate
  // fetches every 432 cycles and each fetch takes 4.
  auto turns = [](bool sample) {
    Machine m;
    const std::vector<uint8> code = {
        0xA9, 0x4F,
        0x8D, 0x10,
        0x40,  // $4010 = $4F: loop, fastest rate
        0xA9, sample ? uint8{0x10} : uint8{0x00},
        0x8D, 0x15,
        0x40,        // $4015
        0xE6, 0x00,  // loop: INC $00
        0xD0, 0xFC,  // BNE loop
        0xE6, 0x01,  // INC $01
        0x4C, 0x0A,
        0x80,  // JMP loop
    };
    RunProgram(code, {0x40}, 432 * 200);
    return ram[1] * 256 + ram[0];
  };
  const int stolen_turns = turns(false) - turns(true);
  EXPECT_NEAR(stolen_turns, 200 * 4 / 8.0, 2);
}

}  // namespace
}  // namespace apu_test
