// Cartridge images in the iNES format, built in memory for tests.
//
// Every bank carries its own number: each byte of 8 KiB PRG bank k is k, and each byte of 1 KiB
// CHR unit k is k, so a read through the console tells which bank is mapped. A program placed in
// the image overwrites those bytes.
#ifndef SUPPORT_INES_IMAGE_H_
#define SUPPORT_INES_IMAGE_H_

#include <string>
#include <vector>

#include "veku/types.h"

namespace test_support {

enum class Mirroring { kHorizontal, kVertical, kFourScreen };

struct ImageRecipe {
  int mapper = 0;
  int prg_kib = 32;  // a multiple of 16
  int chr_kib = 8;   // a multiple of 8; 0 gives the board CHR RAM
  Mirroring mirroring = Mirroring::kHorizontal;
  bool battery = false;
};

class InesImage {
 public:
  explicit InesImage(const ImageRecipe& recipe);

  // Writes the bytes at an offset into PRG ROM.
  void PlacePrg(size_t offset, const std::vector<uint8>& bytes);
  // Puts a 4 KiB block for $F000-$FFFF (code and vectors) at the end of every 8 KiB bank, so it
  // is mapped there whichever bank a board selects.
  void PlaceTopInEveryBank(const std::vector<uint8>& top);

  // The whole file: header, PRG ROM, CHR ROM.
  std::vector<uint8> Bytes() const;
  // Writes the file; false when it cannot be written.
  bool WriteTo(const std::string& path) const;

  const std::vector<uint8>& prg() const { return prg_; }
  const std::vector<uint8>& chr() const { return chr_; }

 private:
  ImageRecipe recipe_;
  std::vector<uint8> prg_;
  std::vector<uint8> chr_;
};

// An iNES file from its header fields: the 16-byte header, a 512-byte trainer when asked, then the
// data (PRG ROM, then CHR ROM) as given. prg_units counts 16 KiB, chr_units 8 KiB.
std::vector<uint8> InesFile(uint8 prg_units, uint8 chr_units, uint8 flags6, uint8 flags7,
                            const std::vector<uint8>& data, bool trainer = false);

// The restore test's program: the 4 KiB block assembled at build time.
std::vector<uint8> RestoreProgram();

}  // namespace test_support

#endif  // SUPPORT_INES_IMAGE_H_
