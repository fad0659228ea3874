#include "support/nsf_image.h"

#include <algorithm>

namespace test_support {
namespace {

constexpr size_t kHeader = 128;
constexpr size_t kBank = 4096;
constexpr int kBanks = 8;

}  // namespace

std::vector<uint8> RestoreNsf() {
  std::vector<uint8> file(kHeader, 0);
  const char magic[] = "NESM\x1a";
  std::copy(magic, magic + 5, file.begin());
  file[6] = 1;      // songs
  file[7] = 1;      // starting song
  file[9] = 0x80;   // load $8000
  file[11] = 0x80;  // init $8000
  file[12] = 0x05;  // play $8005
  file[13] = 0x80;
  for (int b = 0; b < kBanks; ++b) file.resize(file.size() + kBank, static_cast<uint8>(b));
  const std::vector<uint8> code = {
      0x85, 0x00, 0x86, 0x02, 0x60,        // init: STA $00; STX $02; RTS
      0xA9, 0x01, 0x8D, 0x16, 0x40,        // play: strobe the pads
      0xA9, 0x00, 0x8D, 0x16, 0x40,        //
      0xA2, 0x08,                          // LDX #8
      0xAD, 0x16, 0x40, 0x4A, 0x26, 0x03,  // LDA $4016; LSR; ROL $03
      0xCA, 0xD0, 0xF7,                    // DEX; BNE
      0xA5, 0x03, 0x8D, 0xF9, 0x5F,        // LDA $03; STA $5FF9
      0xAD, 0x00, 0x90, 0x85, 0x04,        // LDA $9000; STA $04
      0xA5, 0x03, 0x8D, 0x02, 0x40,        // LDA $03; STA $4002
      0xA9, 0xBF, 0x8D, 0x00, 0x40,        // LDA #$BF; STA $4000
      0xE6, 0x01, 0x60,                    // INC $01; RTS
  };
  std::copy(code.begin(), code.end(), file.begin() + kHeader);
  return file;
}

}  // namespace test_support
