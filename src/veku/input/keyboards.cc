// The two Famicom keyboards: a matrix of rows, each read as two halves of four keys through bits
// 1-4 of $4017, a pressed key reading 0. Writes to $4016 step through the rows.
#include <array>
#include <cstring>

#include "veku/input/devices.h"

namespace {

// Key numbers of the driver's order (1 up; 0 is no key), by row and half.
using Half = std::array<uint8, 4>;
using Row = std::array<Half, 2>;

// Indexed by row, half and key; key k of a half appears in bit k + 1 of the read. The highest
// number, 72, must not exceed the kKeys given to the Keyboard below.
constexpr std::array<Row, 9> kFamilyBasicMatrix = {{
    {{{8, 36, 35, 49}, {50, 63, 21, 22}}},
    {{{7, 34, 48, 47}, {62, 61, 19, 20}}},
    {{{6, 32, 46, 45}, {60, 59, 33, 18}}},
    {{{5, 31, 30, 44}, {58, 57, 17, 16}}},
    {{{4, 29, 42, 43}, {56, 55, 15, 14}}},
    {{{3, 28, 27, 40}, {41, 54, 13, 12}}},
    {{{2, 25, 39, 38}, {53, 52, 26, 11}}},
    {{{1, 23, 24, 37}, {51, 64, 9, 10}}},
    {{{66, 69, 71, 70}, {72, 65, 68, 67}}},
}};

// The tenth row holds no keys and so reads as all released, but it still takes a step to pass;
// removing it would shift the rows after it.
constexpr std::array<Row, 13> kSuborMatrix = {{
    {{{19, 62, 61, 75}, {3, 39, 20, 76}}},
    {{{17, 60, 59, 51}, {2, 38, 18, 74}}},
    {{{29, 28, 52, 93}, {9, 31, 50, 30}}},
    {{{24, 44, 66, 80}, {6, 45, 25, 81}}},
    {{{48, 49, 84, 91}, {8, 47, 83, 92}}},
    {{{37, 57, 73, 36}, {1, 58, 16, 88}}},
    {{{22, 42, 65, 79}, {5, 43, 23, 64}}},
    {{{26, 67, 68, 82}, {7, 46, 27, 72}}},
    {{{41, 63, 78, 90}, {4, 40, 21, 77}}},
    {{{0, 0, 0, 0}, {0, 0, 0, 0}}},
    {{{89, 69, 53, 12}, {13, 85, 86, 54}}},
    {{{35, 56, 34, 55}, {11, 70, 33, 32}}},
    {{{15, 71, 14, 90}, {10, 87, 95, 94}}},
}};

template <size_t kKeys, size_t kRows>
class Keyboard {
 public:
  // Only a reference is kept, so the matrix must outlive the keyboard.
  explicit constexpr Keyboard(const std::array<Row, kRows>& matrix) : matrix_(matrix) {}

  void Reset() {
    bufit_.fill(0);
    ksindex_ = 0;
    ksmode_ = 0;
  }

  void Write(uint8 value) {
    const uint8 c = value >> 1;
    // Bit 1 of the written value picks the half and bit 2 enables stepping. The row advances when
    // the half goes from 1 to 0 with stepping enabled: writing 6 and then 4 moves on one row, and
    // the last row wraps to the first.
    if ((c & 2) && (ksmode_ & 1) && !(c & 1)) ksindex_ = (ksindex_ + 1) % kRows;
    ksmode_ = c;
  }

  uint8 Read(int w, uint8 ret) const {
    if (w != 1) return ret;
    ret &= ~0x1E;
    const Half& keys = matrix_[ksindex_ % kRows][ksmode_ & 1];
    for (int k = 0; k < 4; ++k) {
      if (keys[k] && bufit_[keys[k]]) ret |= static_cast<uint8>(1 << (k + 1));
    }
    // Pressed keys were gathered as ones, and this inverts the four bits. With only the first key
    // of the half down, 0x02 becomes 0x1C. Bits outside 1-4 pass through unchanged.
    return ret ^ 0x1E;
  }

  // B4016 calls this after Write for the same value, so on a strobe the return to row 0, half 0
  // overrides any step just made.
  void Strobe() {
    ksindex_ = 0;
    ksmode_ = 0;
  }

  // The data must hold kKeys bytes, one per key. Copying starts at entry 1, so key n is found at
  // bufit_[n].
  void Update(const void* data) { std::memcpy(bufit_.data() + 1, data, kKeys); }

 private:
  const std::array<Row, kRows>& matrix_;
  std::array<uint8, kKeys + 1> bufit_{};  // entry 0 stands for no key and stays 0
  uint32 ksindex_ = 0;
  uint8 ksmode_ = 0;
};

Keyboard<72, 9> family_basic(kFamilyBasicMatrix);
Keyboard<96, 13> subor(kSuborMatrix);

uint8 FKB_Read(int w, uint8 ret) { return family_basic.Read(w, ret); }
void FKB_Write(uint8 v) { family_basic.Write(v); }
void FKB_Strobe() { family_basic.Strobe(); }
void FKB_Update(void* data, int /*arg*/) { family_basic.Update(data); }

uint8 SuborKB_Read(int w, uint8 ret) { return subor.Read(w, ret); }
void SuborKB_Write(uint8 v) { subor.Write(v); }
void SuborKB_Strobe() { subor.Strobe(); }
void SuborKB_Update(void* data, int /*arg*/) { subor.Update(data); }

INPUTCFC FKB = {FKB_Read, FKB_Write, FKB_Strobe, FKB_Update, nullptr, nullptr, nullptr, nullptr};
INPUTCFC SuborKB = {SuborKB_Read, SuborKB_Write, SuborKB_Strobe, SuborKB_Update,
                    nullptr,      nullptr,       nullptr,        nullptr};

}  // namespace

INPUTCFC* VEKU_InitFKB() {
  family_basic.Reset();
  return &FKB;
}

INPUTCFC* VEKU_InitSuborKB() {
  subor.Reset();
  return &SuborKB;
}
