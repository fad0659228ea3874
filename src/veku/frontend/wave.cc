/*
 * Logs sound to a mono 16-bit WAV file, one log at a time, held in soundlog. Beginning writes a
 * header with both sizes zero, sample blocks follow it, and ending seeks back to fill the sizes
 * in. A failed sample write is only noted in write_failed, and VEKUI_EndWaveRecord reports it.
 */
#include "veku/frontend/wave.h"

#include <array>
#include <cstdio>
#include <vector>

#include "veku/console/veku.h"
#include "veku/drivers/driver.h"

namespace {

FILE* soundlog = nullptr;
uint32 wsize = 0;  // sample bytes written
bool write_failed = false;

constexpr long kRiffSizeAt = 4;
// The RIFF part takes 12 bytes, the format chunk 8 + 16, and the "data" tag 4, which makes 40.
constexpr long kDataSizeAt = 40;

void Put16(std::vector<uint8>& out, uint32 v) {
  out.push_back(static_cast<uint8>(v));
  out.push_back(static_cast<uint8>(v >> 8));
}

void Put32(std::vector<uint8>& out, uint32 v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutText(std::vector<uint8>& out, const char* text) {
  for (; *text; ++text) out.push_back(static_cast<uint8>(*text));
}

bool Write(const std::vector<uint8>& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), soundlog) == bytes.size();
}

// Both sizes stay 0 until the log ends.
std::vector<uint8> Header(uint32 rate) {
  std::vector<uint8> h;
  PutText(h, "RIFF");
  Put32(h, 0);
  PutText(h, "WAVEfmt ");
  Put32(h, 16);        // format chunk length
  Put16(h, 1);         // PCM
  Put16(h, 1);         // mono
  Put32(h, rate);      // samples per second
  Put32(h, rate * 2);  // bytes per second
  Put16(h, 2);         // bytes per sample frame
  Put16(h, 16);        // bits per sample
  PutText(h, "data");
  Put32(h, 0);
  return h;
}

bool PutSizeAt(long offset, uint32 size) {
  std::vector<uint8> bytes;
  Put32(bytes, size);
  return std::fseek(soundlog, offset, SEEK_SET) == 0 && Write(bytes);
}

}  // namespace

int VEKUI_BeginWaveRecord(const char* path) {
  if (soundlog) VEKUI_EndWaveRecord();
  soundlog = VEKUD_UTF8fopen(path, "wb");
  if (!soundlog) return 0;
  wsize = 0;
  write_failed = !Write(Header(static_cast<uint32>(FSettings.soundRate)));
  return write_failed ? (VEKUI_EndWaveRecord(), 0) : 1;
}

void VEKU_WriteWaveData(int32* samples, int count) {
  if (!soundlog || !samples || count <= 0) return;
  std::vector<uint8> bytes;
  bytes.reserve(static_cast<size_t>(count) * 2);
  // The low 16 bits keep the sign in two's complement: -2 is stored as FE FF.
  for (int i = 0; i < count; ++i) Put16(bytes, static_cast<uint32>(samples[i]) & 0xFFFF);
  if (Write(bytes)) {
    wsize += static_cast<uint32>(bytes.size());
  } else {
    write_failed = true;
  }
}

int VEKUI_EndWaveRecord() {
  if (!soundlog) return 0;
  bool ok = !write_failed && std::fflush(soundlog) == 0;
  // Taken before the patches below move the position. After 1000 samples the length is 2044, so
  // the RIFF size is 2036 and the data size 2000.
  const long length = std::ftell(soundlog);
  ok = ok && length >= 8;
  // The call stands left of "&& ok" so that it runs even after an earlier failure, as does the
  // closing.
  ok = PutSizeAt(kRiffSizeAt, static_cast<uint32>(length - 8)) && ok;
  ok = PutSizeAt(kDataSizeAt, wsize) && ok;
  ok = std::fclose(soundlog) == 0 && ok;
  soundlog = nullptr;
  write_failed = false;
  return ok ? 1 : 0;
}
