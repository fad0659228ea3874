/*
 * Turns a string of digits into the bars that the reader plays. EncodeBarcode checks the whole
 * input before it writes the first bar, so a rejected code leaves the old bars intact. BarWriter
 * then appends quiet zone, guards, digits and end mark in playing order, taking each digit's seven
 * bars from Pattern. The longest code, EAN-13, takes 159 bars and the end mark, which fits the 256
 * bytes.
 */
#include "veku/boards/bandai/barcode.h"

#include <cstddef>

namespace {

constexpr size_t kMaxDigits = 13;
constexpr size_t kQuietBars = 32;
constexpr size_t kDigitBars = 7;

// The left-hand odd-parity codes; the even-parity (G) codes are the right-hand codes reversed,
// and the right-hand (R) codes are the complements of these.
constexpr std::array<uint8, 10> kLeftOdd = {0x0D, 0x19, 0x13, 0x3D, 0x23,
                                            0x31, 0x2F, 0x3B, 0x37, 0x0B};
// For EAN-13, the parities of digits 2-7 that carry the first digit; bit 5 is digit 2, set for G.
constexpr std::array<uint8, 10> kFirstDigitParity = {0x00, 0x0B, 0x0D, 0x0E, 0x13,
                                                     0x19, 0x1C, 0x15, 0x16, 0x1A};

enum class Code { kLeftOdd, kLeftEven, kRight };

// Derives all three codes from one table. Digit 0 is 0001101 left odd; its complement 1110010 is
// the right code, and that reversed, 0100111, is left even.
uint8 Pattern(int digit, Code code) {
  const uint8 odd = kLeftOdd[digit];
  if (code == Code::kLeftOdd) return odd;
  const uint8 right = static_cast<uint8>(~odd & 0x7F);
  if (code == Code::kRight) return right;
  uint8 reversed = 0;
  for (size_t bit = 0; bit < kDigitBars; ++bit) {
    if (right & (1 << bit)) reversed |= static_cast<uint8>(1 << (kDigitBars - 1 - bit));
  }
  return reversed;
}

class BarWriter {
 public:
  explicit BarWriter(BarcodeBars& bars) : bars_(bars) {}
  void Bars(std::initializer_list<uint8> bars) {
    for (uint8 b : bars) bars_[at_++] = b;
  }
  void Quiet() {
    for (size_t i = 0; i < kQuietBars; ++i) bars_[at_++] = 0;
  }
  void Digit(int digit, Code code) {
    const uint8 pattern = Pattern(digit, code);
    for (size_t bit = kDigitBars; bit-- > 0;) bars_[at_++] = (pattern >> bit) & 1;
  }
  // Bytes after the mark keep their old values, as the reader does not advance past it.
  void End() { bars_[at_] = kBarcodeEnd; }

 private:
  BarcodeBars& bars_;
  size_t at_ = 0;
};

// The check digit over `count` digits, the last of them weighted 3.
int CheckDigit(const std::array<int, kMaxDigits>& digits, size_t count) {
  int sum = 0;
  for (size_t i = 0; i < count; ++i) sum += digits[i] * (((count - i) & 1) ? 3 : 1);
  // The outer remainder turns 10 into 0: 1234567 sums to 60, so its check digit is 0.
  return (10 - sum % 10) % 10;
}

}  // namespace

bool EncodeBarcode(const uint8* code, BarcodeBars& bars) {
  std::array<int, kMaxDigits> digits{};
  size_t count = 0;
  while (count < kMaxDigits && code[count] != 0) {
    if (code[count] < '0' || code[count] > '9') return false;
    digits[count] = code[count] - '0';
    ++count;
  }
  const bool ean13 = count == 12 || count == 13;
  if (!ean13 && count != 7 && count != 8) return false;

  BarWriter out(bars);
  out.Quiet();
  out.Bars({1, 0, 1});
  if (ean13) {
    const uint8 parity = kFirstDigitParity[digits[0]];
    for (size_t i = 1; i <= 6; ++i) {
      // A first digit of 1 gives parity 0x0B, 001011, so digits 4, 6 and 7 use the even code.
      out.Digit(digits[i], (parity >> (6 - i)) & 1 ? Code::kLeftEven : Code::kLeftOdd);
    }
    out.Bars({0, 1, 0, 1, 0});
    for (size_t i = 7; i < 12; ++i) out.Digit(digits[i], Code::kRight);
    out.Digit(CheckDigit(digits, 12), Code::kRight);
  } else {
    for (size_t i = 0; i < 4; ++i) out.Digit(digits[i], Code::kLeftOdd);
    out.Bars({0, 1, 0, 1, 0});
    for (size_t i = 4; i < 7; ++i) out.Digit(digits[i], Code::kRight);
    out.Digit(CheckDigit(digits, 7), Code::kRight);
  }
  out.Bars({1, 0, 1});
  out.Quiet();
  out.End();
  return true;
}
