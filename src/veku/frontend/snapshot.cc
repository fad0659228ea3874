/*
 * Saves the visible part of XBuf as a PNG, reads single pixels back, and measures and draws the
 * frame rate. A snapshot request only sets dosnapsave; the writing happens when SaveSnapshot is
 * called, with a path or with the first free number, and WritePng then emits the chunks in file
 * order through WritePNGChunk. The frame buffer holds palette slots, so colours for the file and
 * for GetScreenPixel come from the driver's palette.
 */
#include "veku/frontend/snapshot.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "veku/console/veku.h"
#include "veku/drivers/driver.h"
#include "veku/frontend/drawing.h"
#include "veku/ppu/video.h"
#include "veku/utils/side_files.h"

int dosnapsave = 0;

namespace {

constexpr int kWidth = 256;
constexpr int kLastNumber = 99999;  // used when every number below it is taken
constexpr std::array<uint8, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void PutBig32(uint8* p, uint32 v) {
  p[0] = static_cast<uint8>(v >> 24);
  p[1] = static_cast<uint8>(v >> 16);
  p[2] = static_cast<uint8>(v >> 8);
  p[3] = static_cast<uint8>(v);
}

bool Chunk(FILE* fp, const char* type, const uint8* data, uint32 size) {
  return WritePNGChunk(fp, size, const_cast<char*>(type), const_cast<uint8*>(data)) == 1;
}

// Writes the visible lines of the frame buffer as an indexed-colour PNG.
bool WritePng(const std::string& path) {
  if (!XBuf) return false;
  const int first = FSettings.firstLine;
  const int lines = FSettings.lastLine - first + 1;
  if (first < 0 || lines <= 0 || first + lines > 256) return false;

  std::vector<uint8> raw;
  std::vector<uint8> packed;
  try {
    // Each PNG row is a filter byte and 256 indexes, 257 bytes. The packed buffer allows 6 more
    // per row plus 12, since zlib can enlarge its input: 224 lines give 57568 raw and 58924
    // packed. Allocating before the file is opened means a lack of memory leaves no file behind.
    raw.resize(static_cast<size_t>(lines) * (kWidth + 1));
    packed.resize(static_cast<size_t>(lines) * 263 + 12);
  } catch (const std::bad_alloc&) {
    return false;
  }
  File fp(VEKUD_UTF8fopen(path.c_str(), "wb"));
  if (!fp) return false;
  if (std::fwrite(kSignature.data(), 1, kSignature.size(), fp.get()) != kSignature.size()) {
    return false;
  }

  std::array<uint8, 13> header{};
  PutBig32(&header[0], kWidth);
  PutBig32(&header[4], static_cast<uint32>(lines));
  header[8] = 8;  // bits per index
  header[9] = 3;  // indexed colour
  if (!Chunk(fp.get(), "IHDR", header.data(), header.size())) return false;

  std::array<uint8, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    VEKUD_GetPalette(static_cast<uint8>(i), &palette[i * 3], &palette[i * 3 + 1],
                     &palette[i * 3 + 2]);
  }
  if (!Chunk(fp.get(), "PLTE", palette.data(), palette.size())) return false;

  for (int y = 0; y < lines; ++y) {
    uint8* line = &raw[static_cast<size_t>(y) * (kWidth + 1)];
    line[0] = 0;  // no filter
    std::copy_n(XBuf + (first + y) * kWidth, kWidth, line + 1);
  }
  uLongf packed_size = packed.size();
  if (compress(packed.data(), &packed_size, raw.data(), raw.size()) != Z_OK) return false;
  if (!Chunk(fp.get(), "IDAT", packed.data(), static_cast<uint32>(packed_size))) return false;
  if (!Chunk(fp.get(), "IEND", nullptr, 0)) return false;
  // Closing flushes buffered data and can fail, so its result counts; release() keeps the File
  // from closing it a second time.
  return std::fclose(fp.release()) == 0;
}

constexpr int kFpsRing = 60;
bool Show_FPS = false;
std::array<uint64, kFpsRing> boop{};
int boopcount = 0;

}  // namespace

void VEKUI_SaveSnapshot() { dosnapsave = 1; }
void VEKUI_SaveSnapshotAs() { dosnapsave = 2; }
void VEKUI_SetSnapshotAsName(std::string name) { AsSnapshotName = std::move(name); }
std::string VEKUI_GetSnapshotAsName() { return AsSnapshotName; }

int WritePNGChunk(FILE* fp, uint32 size, char* type, uint8* data) {
  std::array<uint8, 8> head{};
  PutBig32(&head[0], size);
  std::copy_n(type, 4, &head[4]);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  // The checksum covers type and data but not the length. An empty chunk must skip this call:
  // crc32 given a null pointer returns its starting value and would drop the type's checksum.
  if (size) crc = crc32(crc, data, size);
  std::array<uint8, 4> tail{};
  PutBig32(tail.data(), static_cast<uint32>(crc));
  if (std::fwrite(head.data(), 1, head.size(), fp) != head.size()) return 0;
  if (size && std::fwrite(data, 1, size, fp) != size) return 0;
  if (std::fwrite(tail.data(), 1, tail.size(), fp) != tail.size()) return 0;
  return 1;
}

// A number counts as free when its file cannot be opened for reading. With 0 and 1 present, n
// stops at 2 and the result is 3; adding 1 keeps snapshot 0 distinct from failure.
int SaveSnapshot() {
  int n = 0;
  for (; n < kLastNumber; ++n) {
    const std::string name = VEKU_MakeFName(kSideSnapshot, n, "png");
    File probe(VEKUD_UTF8fopen(name.c_str(), "rb"));
    if (!probe) break;
  }
  return WritePng(VEKU_MakeFName(kSideSnapshot, n, "png")) ? n + 1 : 0;
}

int SaveSnapshot(char* path) { return path && WritePng(path) ? 1 : 0; }

int GetScreenPixel(int x, int y, bool backBuffer) {
  // Called for its range and null checks only. The colour lookup needs the whole byte, as the low
  // 6 bits alone would name a different slot: 0x85 would become 0x05.
  const int index = GetScreenPixelPalette(x, y, backBuffer);
  if (index < 0) return -1;
  const uint8* buf = backBuffer ? XBackBuf : XBuf;
  uint8 r = 0, g = 0, b = 0;
  VEKUD_GetPalette(buf[y * kWidth + x], &r, &g, &b);
  return (r << 16) | (g << 8) | b;
}

int GetScreenPixelPalette(int x, int y, bool backBuffer) {
  if (x < 0 || x > 255 || y < 0 || y > 255) return -1;
  const uint8* buf = backBuffer ? XBackBuf : XBuf;
  if (!buf) return -1;
  return buf[y * kWidth + x] & 0x3F;
}

void snapAVI() {
  if (!VEKUI_EmulationPaused()) VEKUI_AviVideoUpdate(XBuf);
}

bool VEKUI_ShowFPS() { return Show_FPS; }
void VEKUI_SetShowFPS(bool showFPS) { Show_FPS = showFPS; }
void VEKUI_ToggleShowFPS() { Show_FPS = !Show_FPS; }

void ShowFPS() {
  if (!Show_FPS || !XBuf) return;
  const int frames = PAL ? 50 : 60;
  const uint64 now = VEKUD_GetTime();
  // The slot still holds the time of the call one full round ago, 60 calls or 50 on PAL, so it
  // must be read before it is overwritten. If those 60 took 1.2 seconds, the figure is 50.0.
  const uint64 elapsed = now - boop[boopcount];
  boop[boopcount] = now;
  const double seconds = static_cast<double>(elapsed) / static_cast<double>(VEKUD_GetTimeFreq());
  const double fps = seconds > 0 ? frames / seconds : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", fps);
  const int row = FSettings.firstLine + 4;
  // The offset moves the text left, clear of the columns clipped on the right.
  DrawTextTrans(XBuf + row * kWidth + 216 - ClipSidesOffset, 256, reinterpret_cast<uint8*>(text),
                0xA0);
  boopcount = (boopcount + 1) % frames;
}
