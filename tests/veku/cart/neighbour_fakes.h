// Minimal stand-ins for the neighbours of the cartridge layer (address space, picture unit, state
// registry, console record, image files, checksums, side-file names) and what the tests read back
// from them. They go once the real ones are merged.
#ifndef TESTS_VEKU_CART_NEIGHBOUR_FAKES_H_
#define TESTS_VEKU_CART_NEIGHBOUR_FAKES_H_

#include <string>
#include <vector>

#include "veku/types.h"

struct VEKUFILE;

namespace fakes {

struct Entry {
  std::string tag;
  uint8* data;
  uint32 size;
};

// The registry as a flat list (nested tables expanded), and a raw stream of its bytes.
std::vector<Entry> Entries();
const Entry* FindEntry(const std::string& tag);
std::vector<uint8> SaveState();
// Writes the bytes back, then runs GameStateRestore and VEKU_RestoreMapping, as a load does.
void LoadState(const std::vector<uint8>& bytes);

// Everything the console printed (VEKU_printf) and reported (VEKU_PrintError, one per line).
extern std::string printed;
extern std::string errors;
extern int line_updates;  // VEKUPPU_LineUpdate calls
extern int genie_table_allocations;
extern int vid_system;    // last VEKUI_SetVidSystem, -1 none
extern int vs_mirroring;  // >= 0: the VS UniSystem check sets this mirroring
extern std::string base_dir;
extern std::string file_base;

VEKUFILE* OpenImage(const std::vector<uint8>& bytes);
void CloseImage(VEKUFILE* fp);

// A fresh console: open-bus handlers everywhere, a new game record, nothing registered.
void ResetConsole();

}  // namespace fakes

#endif  // TESTS_VEKU_CART_NEIGHBOUR_FAKES_H_
