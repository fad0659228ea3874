/*
 * Assembles cartridge files whose bytes tell which bank they came from. The constructor numbers
 * the banks, the Place methods overwrite parts of PRG, and Bytes turns the recipe into header
 * fields and passes them with the data to InesFile. WriteTo saves that same result, so programs
 * must be placed before either is called.
 */
#include "support/ines_image.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace test_support {
namespace {

constexpr size_t kHeaderBytes = 16;
constexpr size_t kTrainerBytes = 512;
constexpr size_t kPrgBank = 8 * 1024;
constexpr size_t kChrUnit = 1024;
constexpr size_t kTopBlock = 4 * 1024;

constexpr uint8 kVerticalBit = 0x01;
constexpr uint8 kBatteryBit = 0x02;
constexpr uint8 kFourScreenBit = 0x08;

}  // namespace

InesImage::InesImage(const ImageRecipe& recipe)
    : recipe_(recipe), prg_(recipe.prg_kib * 1024), chr_(recipe.chr_kib * 1024) {
  // Offset 0x2000 is the first byte of bank 1. Numbers are kept in one byte, so bank 256 would
  // read as 0 again.
  for (size_t i = 0; i < prg_.size(); i++) prg_[i] = static_cast<uint8>(i / kPrgBank);
  for (size_t i = 0; i < chr_.size(); i++) chr_[i] = static_cast<uint8>(i / kChrUnit);
}

// The offset must not lie beyond the end of PRG, because the subtraction is unsigned. Bytes that
// would run past the end are dropped.
void InesImage::PlacePrg(size_t offset, const std::vector<uint8>& bytes) {
  std::copy(bytes.begin(), bytes.begin() + std::min(bytes.size(), prg_.size() - offset),
            prg_.begin() + offset);
}

void InesImage::PlaceTopInEveryBank(const std::vector<uint8>& top) {
  // With 32 KiB the block lands at 0x1000, 0x3000, 0x5000 and 0x7000.
  for (size_t bank = 0; bank < prg_.size(); bank += kPrgBank) {
    PlacePrg(bank + kPrgBank - kTopBlock, top);
  }
}

std::vector<uint8> InesImage::Bytes() const {
  // The mapper number is split: 66 is 0x42, so 0x20 goes into flags6 and 0x40 into flags7.
  // Horizontal mirroring sets no bit.
  uint8 flags6 = static_cast<uint8>((recipe_.mapper & 0x0F) << 4);
  if (recipe_.mirroring == Mirroring::kVertical) flags6 |= kVerticalBit;
  if (recipe_.mirroring == Mirroring::kFourScreen) flags6 |= kFourScreenBit;
  if (recipe_.battery) flags6 |= kBatteryBit;
  std::vector<uint8> data = prg_;
  data.insert(data.end(), chr_.begin(), chr_.end());
  return InesFile(static_cast<uint8>(recipe_.prg_kib / 16), static_cast<uint8>(recipe_.chr_kib / 8),
                  flags6, static_cast<uint8>(recipe_.mapper & 0xF0), data);
}

bool InesImage::WriteTo(const std::string& path) const {
  const std::vector<uint8> bytes = Bytes();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the returned state.
  out.close();
  return static_cast<bool>(out);
}

std::vector<uint8> InesFile(uint8 prg_units, uint8 chr_units, uint8 flags6, uint8 flags7,
                            const std::vector<uint8>& data, bool trainer) {
  std::vector<uint8> file(kHeaderBytes, 0);
  const uint8 head[] = {'N', 'E', 'S', 0x1A, prg_units, chr_units, flags6, flags7};
  std::copy(std::begin(head), std::end(head), file.begin());
  if (trainer) {
    for (size_t i = 0; i < kTrainerBytes; ++i) file.push_back(static_cast<uint8>(i * 7 + 1));
  }
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

std::vector<uint8> RestoreProgram() {
  // A file that cannot be opened yields an empty block.
  std::ifstream in(ZESTREL_RESTORE_PROGRAM, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace test_support
