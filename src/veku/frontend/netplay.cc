/*
 * Trades pad states with a server so that networked machines run on the same input. On an exchange
 * frame NetplayUpdate sends the local pads, then ReceiveFrame works through text, cheat files and
 * commands until a pads packet arrives; netjoy keeps that result and supplies it on the frames in
 * between. Commands, text and files go out on the same stream as the pads, marked by a first byte
 * of 0xFF. A failed send or receive on the connection ends in NetError.
 */
#include "veku/frontend/netplay.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "veku/cheats/cheat.h"
#include "veku/drivers/driver.h"
#include "veku/input/input.h"
#include "veku/ppu/video.h"

int VEKUnetplay = 0;

namespace {

int numlocal = 1;
int netdivisor = 1;
int netdcount = 0;
std::array<uint8, 4> netjoy{};

constexpr int kMaxLocal = 4;
constexpr uint8 kCommandMark = 0xFF;  // a first pad byte of this value announces a command
constexpr uint8 kCommandMarkStandIn = 0x0F;
constexpr uint32 kMaxText = 100000;
constexpr uint32 kMaxCheatFile = 500000;
constexpr int kFileCompression = 7;

// What the server sends before each frame's pads.
enum ServerCommand : uint8 {
  kFramePads = 0x00,
  kNothing = 0x81,
  kCheatFile = 0x82,
  kText = 0x90,
};

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Lowest byte first: 10 27 00 00 reads as 0x2710, or 10000. Widening before the shift keeps a high
// top byte out of an int's sign bit.
uint32 Little32(const uint8* p) {
  return p[0] | (uint32{p[1]} << 8) | (uint32{p[2]} << 16) | (uint32{p[3]} << 24);
}

void PutLittle32(uint8* p, uint32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8>(v >> (8 * i));
}

bool Send(const void* data, size_t len) {
  return VEKUD_SendData(const_cast<void*>(data), static_cast<uint32>(len)) != 0;
}

bool Receive(void* data, size_t len) { return VEKUD_RecvData(data, static_cast<uint32>(len)) != 0; }

// A cheat block: the uncompressed length and a zlib stream of the cheat file. The list is
// replaced only once the whole file has been inflated.
bool ReceiveCheatFile(uint32 block_len) {
  // The block begins with a 4-byte length field; in a shorter one, block_len - 4 below would wrap
  // round to a huge size.
  if (block_len > kMaxCheatFile || block_len < 4) return false;
  std::vector<uint8> block(block_len);
  if (!Receive(block.data(), block.size())) return false;
  const uint32 text_len = Little32(block.data());
  if (text_len > kMaxCheatFile) return false;
  std::vector<uint8> text(text_len);
  // got goes in as the room available and comes back as the bytes produced, so a stream shorter
  // than announced is refused too.
  uLongf got = text_len;
  if (uncompress(text.data(), &got, block.data() + 4, block_len - 4) != Z_OK || got != text_len) {
    return false;
  }
  File tmp(std::tmpfile());
  if (!tmp) return false;
  if (std::fwrite(text.data(), 1, text.size(), tmp.get()) != text.size()) return false;
  std::rewind(tmp.get());
  VEKU_FlushGameCheats(nullptr, 1);
  VEKU_LoadGameCheats(tmp.get());
  return true;
}

// Handles the server's packets up to the frame's pads; false on a network error.
bool ReceiveFrame(std::array<uint8, 4>& pads) {
  for (;;) {
    // Four data bytes, then the command: the data are the pads for kFramePads and the payload
    // length for text and cheat files.
    std::array<uint8, 5> packet{};
    if (!Receive(packet.data(), packet.size())) return false;
    const uint32 data = Little32(packet.data());
    switch (packet[4]) {
      case kFramePads:
        std::copy_n(packet.begin(), 4, pads.begin());
        return true;
      case kText: {
        if (data > kMaxText) return false;
        // The extra zero byte ends the string, as VEKUI_NetplayText sends no terminator.
        std::vector<uint8> text(data + 1, 0);
        if (!Receive(text.data(), data)) return false;
        VEKUD_NetplayText(text.data());
        break;
      }
      case kCheatFile:
        if (!ReceiveCheatFile(data)) return false;
        break;
      case kNothing:
        break;
      default:
        VEKU_DoSimpleCommand(packet[4]);
        break;
    }
  }
}

}  // namespace

int VEKUI_NetplayStart(int nlocal, int divisor) {
  if (nlocal < 1 || nlocal > kMaxLocal || divisor < 1) return 0;
  VEKU_FlushGameCheats(nullptr, 0);
  VEKU_LoadGameCheats(nullptr);
  VEKUnetplay = 1;
  netjoy = {};
  netdcount = 0;
  numlocal = nlocal;
  netdivisor = divisor;
  return 1;
}

void VEKUI_NetplayStop() {
  if (!VEKUnetplay) {
    std::puts("Check your code!");
    return;
  }
  VEKUnetplay = 0;
  VEKU_FlushGameCheats(nullptr, 1);
  VEKU_LoadGameCheats(nullptr);
}

void NetError() {
  VEKU_DispMessage("Network error/connection lost!", 0);
  VEKUD_NetworkClose();
}

// The header takes the place of the pads, so its mark sits where the first pad byte would. With
// two local pads it is 7 bytes: FF 00, the length in four bytes, then cmd.
int VEKUNET_SendCommand(uint8 cmd, uint32 len) {
  // The leading bytes after the mark are zero.
  std::vector<uint8> header(static_cast<size_t>(numlocal) + 5, 0);
  header[0] = kCommandMark;
  PutLittle32(&header[numlocal], len);
  header[numlocal + 4] = cmd;
  if (!Send(header.data(), header.size())) {
    NetError();
    return 0;
  }
  return 1;
}

void VEKUI_NetplayText(uint8* text) {
  const uint32 len = static_cast<uint32>(std::strlen(reinterpret_cast<const char*>(text)));
  if (!VEKUNET_SendCommand(kText, len)) return;
  if (len && !Send(text, len)) NetError();
}

int VEKUNET_SendFile(uint8 cmd, char* fn) {
  if (!fn) return 0;
  std::error_code error;
  const auto size = std::filesystem::file_size(fn, error);
  // A file whose size is unknown is not sent: its length field would be a guess.
  if (error || size > 0xFFFFFFFFu - 4) return 0;
  File fp(VEKUD_UTF8fopen(fn, "rb"));
  if (!fp) return 0;
  std::vector<uint8> data(size);
  if (std::fread(data.data(), 1, data.size(), fp.get()) != data.size()) return 0;

  // Incompressible data grows a little in zlib, hence the slack: 10000 bytes get 4 + 10000 + 10 +
  // 16 = 10030.
  std::vector<uint8> payload(4 + size + size / 1000 + 16);
  PutLittle32(payload.data(), static_cast<uint32>(size));
  uLongf packed = payload.size() - 4;
  if (compress2(payload.data() + 4, &packed, data.data(), data.size(), kFileCompression) != Z_OK) {
    return 0;
  }
  payload.resize(4 + packed);
  // The header needs the packed length, so it waits until the payload is ready; a failure before
  // this point has sent nothing.
  if (!VEKUNET_SendCommand(cmd, static_cast<uint32>(payload.size()))) return 0;
  if (!Send(payload.data(), payload.size())) {
    NetError();
    return 0;
  }
  return 1;
}

void NetplayUpdate(uint8* joy) {
  // With a divisor of 3, netdcount runs 0, 1, 2, so pads are exchanged on frames 0, 3, 6.
  const bool exchange = netdcount == 0;
  // Every frame counts, so that a divisor above 1 spaces the exchanges out.
  netdcount = (netdcount + 1) % netdivisor;
  if (!exchange) {
    // Between exchanges every player keeps the pads last agreed on.
    std::copy(netjoy.begin(), netjoy.end(), joy);
    return;
  }
  std::array<uint8, 4> local{};
  std::copy_n(joy, 4, local.begin());
  // A genuine pad of 0xFF would pass for a command header.
  if (local[0] == kCommandMark) local[0] = kCommandMarkStandIn;
  if (!Send(local.data(), static_cast<size_t>(numlocal))) {
    NetError();
    return;
  }
  // Received apart from netjoy, so a lost connection leaves joy and the last agreed pads as they
  // were.
  std::array<uint8, 4> pads{};
  if (!ReceiveFrame(pads)) {
    NetError();
    return;
  }
  netjoy = pads;
  std::copy(netjoy.begin(), netjoy.end(), joy);
}
