#include "veku/debug/cdlog.h"

#include <cstdint>

#include "veku/cart/cart.h"
#include "veku/cpu/x6502.h"
#include "veku/debug/debug.h"

int debug_loggingCD = 0;
uint8* cdloggerdata = nullptr;
int32 codecount = 0;
int32 datacount = 0;
int32 undefinedcount = 0;
bool indirectnext = false;
uint8* cdloggervdata = nullptr;
int32 rendercount = 0;
int32 vromreadcount = 0;
int32 undefinedvromcount = 0;

namespace {

uint8 WindowBits(int A) { return (A >> 11) & CD_WINDOW; }

// The log byte of CPU address A, or null when it does not map into the first PRG chip.
uint8* Mark(int A) {
  if (cdloggerdata == nullptr) return nullptr;
  const int offset = GetPRGAddress(A);
  return offset < 0 ? nullptr : &cdloggerdata[offset];
}

void MarkData(int A, uint8 extra) {
  uint8* mark = Mark(A);
  if (mark == nullptr || (*mark & CD_DATA)) return;
  *mark |= CD_DATA | WindowBits(A) | extra;
  ++datacount;
  if (!(*mark & CD_CODE)) --undefinedcount;
}

}  // namespace

int GetPRGAddress(int A) {
  if (A < 0x8000 || A > 0xFFFF) return -1;
  const uint8* page = Page[A >> 11];
  if (page == nullptr || PRGptr[0] == nullptr) return -1;
  // Compared as integers: a page of another chip or of RAM points into another block.
  const auto byte = reinterpret_cast<std::uintptr_t>(page) + static_cast<std::uintptr_t>(A & 0x7FF);
  const auto start = reinterpret_cast<std::uintptr_t>(PRGptr[0]);
  if (byte < start || byte - start >= PRGsize[0]) return -1;
  return static_cast<int>(byte - start);
}

void LogCDData(const uint8* opcode, uint16 A, int size) {
  for (int i = 0; i < size; ++i) {
    const int at = (X.PC + i) & 0xFFFF;
    uint8* mark = Mark(at);
    if (mark == nullptr || (*mark & CD_CODE)) continue;
    *mark |= CD_CODE | WindowBits(at) | (indirectnext ? CD_INDIRECT_CODE : 0);
    ++codecount;
    if (!(*mark & CD_DATA)) --undefinedcount;
  }
  indirectnext = opcode[0] == 0x6C;
  const uint8 type = optype[opcode[0]];
  MarkData(A, (type == OPT_INDX || type == OPT_INDY) ? CD_INDIRECT_DATA : 0);
}

void LogCDVectors(int A) {
  // Vectors are read through the last window.
  for (int at = A; at <= A + 1; ++at) {
    uint8* mark = Mark(at);
    if (mark == nullptr || (*mark & CD_DATA)) continue;
    *mark |= CD_DATA | CD_WINDOW;
    ++datacount;
    if (!(*mark & CD_CODE)) --undefinedcount;
  }
}
