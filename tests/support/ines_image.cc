#include "support/ines_image.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace test_support {
namespace {

constexpr size_t kHeaderBytes = 16;
constexpr size_t kPrgBank = 8 * 1024;
constexpr size_t kChrUnit = 1024;
constexpr size_t kTopBlock = 4 * 1024;

constexpr uint8 kVerticalBit = 0x01;
constexpr uint8 kBatteryBit = 0x02;
constexpr uint8 kFourScreenBit = 0x08;

}  // namespace

InesImage::InesImage(const ImageRecipe& recipe)
    : recipe_(recipe), prg_(recipe.prg_kib * 1024), chr_(recipe.chr_kib * 1024) {
  for (size_t i = 0; i < prg_.size(); i++) prg_[i] = static_cast<uint8>(i / kPrgBank);
  for (size_t i = 0; i < chr_.size(); i++) chr_[i] = static_cast<uint8>(i / kChrUnit);
}

void InesImage::PlacePrg(size_t offset, const std::vector<uint8>& bytes) {
  std::copy(bytes.begin(), bytes.begin() + std::min(bytes.size(), prg_.size() - offset),
            prg_.begin() + offset);
}

void InesImage::PlaceTopInEveryBank(const std::vector<uint8>& top) {
  for (size_t bank = 0; bank < prg_.size(); bank += kPrgBank) {
    PlacePrg(bank + kPrgBank - kTopBlock, top);
  }
}

std::vector<uint8> InesImage::Bytes() const {
  uint8 flags6 = static_cast<uint8>((recipe_.mapper & 0x0F) << 4);
  if (recipe_.mirroring == Mirroring::kVertical) flags6 |= kVerticalBit;
  if (recipe_.mirroring == Mirroring::kFourScreen) flags6 |= kFourScreenBit;
  if (recipe_.battery) flags6 |= kBatteryBit;
  std::vector<uint8> file(kHeaderBytes + prg_.size() + chr_.size(), 0);
  file[0] = 'N';
  file[1] = 'E';
  file[2] = 'S';
  file[3] = 0x1A;
  file[4] = static_cast<uint8>(recipe_.prg_kib / 16);
  file[5] = static_cast<uint8>(recipe_.chr_kib / 8);
  file[6] = flags6;
  file[7] = static_cast<uint8>(recipe_.mapper & 0xF0);
  std::copy(prg_.begin(), prg_.end(), file.begin() + kHeaderBytes);
  std::copy(chr_.begin(), chr_.end(), file.begin() + kHeaderBytes + prg_.size());
  return file;
}

bool InesImage::WriteTo(const std::string& path) const {
  const std::vector<uint8> bytes = Bytes();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

std::vector<uint8> RestoreProgram() {
  std::ifstream in(ZESTREL_RESTORE_PROGRAM, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace test_support
