// A cartridge image of any kind, then a few frames. The first byte chooses how the rest reaches
// the loaders: as the file itself (which may be a zip or gzip file of its own), wrapped in gzip,
// as the one image member of a zip, or as an image with an IPS patch beside it.
#include <zip.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/harness.h"

namespace {

using fuzz::Bytes;

constexpr int kFrames = 3;

enum class Wrapping : uint8 { kPlain, kGzip, kZip, kPatched };

Bytes Gzipped(std::span<const uint8> data) {
  const std::string path = fuzz::ScratchPath("wrap.gz");
  gzFile gz = gzopen(path.c_str(), "wb");
  if (gz == nullptr) std::abort();
  if (!data.empty()) gzwrite(gz, data.data(), static_cast<unsigned>(data.size()));
  gzclose(gz);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  Bytes out;
  for (int c; (c = std::fgetc(in)) != EOF;) out.push_back(static_cast<uint8>(c));
  std::fclose(in);
  return out;
}

// Writes a zip holding the data as game.nes and returns its path.
std::string Zipped(std::span<const uint8> data) {
  std::string path = fuzz::ScratchPath("game.zip");
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) std::abort();
  zip_fileinfo info{};
  zipOpenNewFileInZip(zip, "game.nes", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                      Z_BEST_SPEED);
  zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
  zipCloseFileInZip(zip);
  zipClose(zip, nullptr);
  return path;
}

// The name under which the image is opened: the loaders look at the contents, some also at the
// extension.
const char* ImageName(uint8 choice) {
  constexpr const char* kNames[] = {"game.nes", "game.unf", "game.fds", "game.nsf"};
  return kNames[choice % std::size(kNames)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartCore();
  if (size < 1) return 0;
  const uint8 selector = data[0];
  std::span<const uint8> rest(data + 1, size - 1);
  const std::string name = ImageName(selector >> 2);
  std::string path;
  switch (static_cast<Wrapping>(selector & 3)) {
    case Wrapping::kPlain:
      path = fuzz::WriteScratch(name, rest);
      break;
    case Wrapping::kGzip:
      path = fuzz::WriteScratch(name, Gzipped(rest));
      break;
    case Wrapping::kZip:
      path = Zipped(rest);
      break;
    case Wrapping::kPatched: {
      // Two bytes give the patch's length; the patch comes first, the image after it.
      if (rest.size() < 2) return 0;
      const size_t patch_size = std::min<size_t>(rest[0] << 8 | rest[1], rest.size() - 2);
      const std::span<const uint8> patch = rest.subspan(2, patch_size);
      path = fuzz::WriteScratch(name, rest.subspan(2 + patch_size));
      fuzz::WriteScratch(name + ".ips", patch);
      break;
    }
  }
  if (fuzz::LoadGame(path)) {
    fuzz::RunFrames(kFrames, selector);
    fuzz::CloseGame();
  }
  std::remove(fuzz::ScratchPath(name + ".ips").c_str());
  return 0;
}
