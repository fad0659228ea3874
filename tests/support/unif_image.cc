/*
 * Builds a UNIF image from a 32-byte header followed by the MAPR, PRG and MIRR chunks, which one
 * helper appends in turn; a separate function reads a ready-made program from disk.
 */
#include "support/unif_image.h"

#include <fstream>
#include <iterator>

namespace test_support {
namespace {

constexpr size_t kHeaderSize = 32;

void AddChunk(std::vector<uint8>& image, const char* id, const std::vector<uint8>& data) {
  image.insert(image.end(), id, id + 4);
  const auto length = static_cast<uint32>(data.size());
  // The length goes low byte first: 0x800 is stored as 00 08 00 00.
  for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8>(length >> (8 * i)));
  image.insert(image.end(), data.begin(), data.end());
}

}  // namespace

std::vector<uint8> UnifImage(const std::string& board, const std::vector<uint8>& prg, int chunks) {
  std::vector<uint8> image(kHeaderSize, 0);
  const char magic[] = {'U', 'N', 'I', 'F'};
  std::copy(std::begin(magic), std::end(magic), image.begin());
  std::vector<uint8> name(board.begin(), board.end());
  // The terminating zero counts towards the chunk's length.
  name.push_back(0);
  AddChunk(image, "MAPR", name);
  for (int chunk = 0; chunk < chunks; ++chunk) {
    const char id[] = {'P', 'R', 'G', static_cast<char>('0' + chunk), '\0'};
    AddChunk(image, id, prg);
  }
  AddChunk(image, "MIRR", {5});
  return image;
}

std::vector<uint8> RestoreProgram2K() {
  // A file that cannot be opened gives an empty vector.
  std::ifstream in(ZESTREL_RESTORE_PROGRAM_2K, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace test_support
