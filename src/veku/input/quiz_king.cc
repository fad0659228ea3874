// The quiz buzzers: six buttons latched by the strobe and read three at a time in bits 2-4 of
// $4017.
#include <cstring>

#include "veku/input/devices.h"

namespace {

uint8 QZVal = 0;
uint8 QZValR = 0;
uint8 FunkyMode = 0;

void QZ_Update(void* data, int /*arg*/) { std::memcpy(&QZVal, data, 1); }
void QZ_Write(uint8 value) { FunkyMode = value & 4; }
void QZ_Strobe() { QZValR = QZVal; }

uint8 QZ_Read(int w, uint8 ret) {
  if (w != 1) return ret;
  ret |= static_cast<uint8>((QZValR & 7) << 2);
  QZValR = static_cast<uint8>((QZValR >> 3) | (FunkyMode ? 0x28 : 0x38));
  return ret;
}

INPUTCFC QuizKing = {QZ_Read, QZ_Write, QZ_Strobe, QZ_Update, nullptr, nullptr, nullptr, nullptr};

}  // namespace

INPUTCFC* VEKU_InitQuizKing() {
  QZVal = QZValR = FunkyMode = 0;
  return &QuizKing;
}
