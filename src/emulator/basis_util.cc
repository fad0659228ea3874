/*
 * Returns an emulator state kept in a file, or replays inputs to reach it and writes the file for
 * the next call. The replay runs on the shared machine, so the present state is saved first and
 * loaded again at the end.
 */
#include "emulator/basis_util.h"

#include <cstdio>
#include <cstdlib>

#include "base/files.h"
#include "emulator/emulator.h"

std::vector<uint8> BasisUtil::LoadOrComputeBasis(const std::vector<uint8>& inputs, int frame,
                                                 const std::string& filename) {
  if (Util::ExistsFile(filename)) {
    std::fprintf(stderr, "Loading basis file %s.\n", filename.c_str());
    return Util::ReadFileBytes(filename);
  }
  std::fprintf(stderr, "Computing basis file %s.\n", filename.c_str());
  std::vector<uint8> where_we_were;
  Emulator::Save(&where_we_were);
  // The cast keeps the comparison signed, so a negative frame plays nothing.
  for (size_t i = 0; static_cast<int64>(i) < frame && i < inputs.size(); i++) {
    Emulator::Step(inputs[i]);
  }
  std::vector<uint8> basis;
  Emulator::GetBasis(&basis);
  if (!Util::WriteFileBytes(filename, basis)) {
    std::fprintf(stderr, "Couldn't write to %s\n", filename.c_str());
    std::abort();
  }
  std::fputs("Written.\n", stderr);
  Emulator::Load(&where_we_were);
  return basis;
}
