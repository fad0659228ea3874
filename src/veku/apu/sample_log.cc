// Marks the bytes of a DMC sample in the code/data logger's PRG map.

#include <algorithm>

#include "veku/apu/sound.h"
#include "veku/cart/cart.h"
#include "veku/debug/cdlog.h"

namespace {

constexpr uint8 kCodeMark = 0x01;
constexpr uint8 kDataMark = 0x02;
constexpr uint8 kSampleMark = 0x40;

}  // namespace

void LogDPCM(int address, int size) {
  const int start = GetPRGAddress(address);
  if (start < 0 || cdloggerdata == nullptr) return;
  // The map holds one byte per byte of PRG ROM; a sample that runs past its end stops there.
  const int64 end = std::min<int64>(int64{start} + std::max(size, 0), PRGsize[0]);
  for (int64 i = start; i < end; ++i) {
    uint8& mark = cdloggerdata[i];
    if (mark & kSampleMark) continue;
    mark |= kSampleMark;
    if (mark & kDataMark) continue;
    mark |= kDataMark;
    ++datacount;
    if (!(mark & kCodeMark)) --undefinedcount;
  }
}
