// The barcode reader: a presented code and a fixed trailer are sent bit by bit, least significant
// first, through bit 2 of $4017, with framing reads between the bytes.
#include <array>
#include <cstring>

#include "veku/input/devices.h"

namespace {

constexpr size_t kCodeLength = 13;
constexpr char kTrailer[] = "SUNSOFT";
constexpr size_t kBytes = kCodeLength + sizeof(kTrailer) - 1;  // 20

std::array<uint8, kBytes> bdata{};
int ptr = 0;
int seq = -1;
int have = 0;
uint8 bit = 0;
int cnt = 0;

// data: a byte that is non-zero when a new code is presented, then the code as text. A code
// longer than 13 characters is cut there; a shorter one is padded with zeros.
void Update(void* data, int /*arg*/) {
  auto* bytes = static_cast<uint8*>(data);
  if (!bytes[0]) return;
  bytes[0] = 0;
  bdata.fill(0);
  const char* code = reinterpret_cast<const char*>(bytes + 1);
  std::memcpy(bdata.data(), code, strnlen(code, kCodeLength));
  std::memcpy(bdata.data() + kCodeLength, kTrailer, sizeof(kTrailer) - 1);
  have = 1;
  seq = 0;
}

uint8 Read(int w, uint8 ret) {
  if (w != 1 || !have) return ret;
  switch (seq) {
    case 0:
      seq = 1;
      ptr = 0;
      ret |= 4;
      break;
    case 1:
      seq = 2;
      bit = bdata[static_cast<size_t>(ptr)];
      cnt = 0;
      ret |= 4;
      break;
    case 2:
      if (!(bit & 1)) ret |= 4;
      bit >>= 1;
      if (++cnt >= 8) seq = 3;
      break;
    case 3:
      if (++ptr >= static_cast<int>(kBytes)) {
        seq = -1;
        have = 0;
      } else {
        seq = 1;
      }
      break;
    default:
      break;
  }
  return ret;
}

void Write(uint8 /*value*/) {}

INPUTCFC BarcodeWorld = {Read, Write, nullptr, Update, nullptr, nullptr, nullptr, nullptr};

}  // namespace

INPUTCFC* VEKU_InitBarcodeWorld() {
  bdata.fill(0);
  ptr = 0;
  seq = -1;
  have = 0;
  bit = 0;
  cnt = 0;
  return &BarcodeWorld;
}
