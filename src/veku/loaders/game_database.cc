/*
 * Looks up a freshly hashed image in constant tables and corrects what its header got wrong.
 * CheckHInfo drives the lookups: it builds one key from half of the image's MD5 for the warning,
 * parameter and battery tables, and uses the CRC-32 for the header fixes. The corrections go
 * straight into the loader's globals, while a small set of flags records what really changed, so
 * that the closing message names just that. The hashes, the mapper number and the mirroring must
 * therefore be set before it runs, and the board must be set up afterwards. SetInput is a separate
 * lookup that touches nothing but the device proposals.
 */
#include "veku/loaders/game_database.h"

#include <string>
#include <string_view>

#include "veku/console/message.h"
#include "veku/console/veku.h"
#include "veku/loaders/ines.h"
#include "veku/utils/memory.h"

namespace {

// Header fixes. Mapper code: -1 keeps the number; else the low 8 bits are the number, and
// kNoChrRom also drops the CHR ROM. Mirroring code: -1 keeps; kUndoFourScreen turns four-screen
// into horizontal; 0, 1, 2 horizontal, vertical, four-screen; 16 and above one screen, hard-wired.
constexpr int32 kNoChrRom = 0x800;
constexpr int32 kUndoFourScreen = 8;

// One row holds both corrections for an image. For example {0xa912b064, 0x833, 8} gives mapper
// 0x33 = 51, drops the CHR ROM because bit 0x800 is set, and turns four-screen into horizontal.
// Since -1 means "keep", 0 is a real correction to mapper 0 or to horizontal.
struct HeaderFix {
  uint32 crc32;
  int32 mapper;
  int32 mirroring;
};

// Only the rows whose game data is known are shipped; most wrong headers are not corrected.
constexpr HeaderFix kHeaderFixes[] = {
    {0xaf5d7aa2, -1, 0},   {0xcfb224e6, -1, 1},
    {0xfcdaca80, 0, 0},    {0x934db14a, 1, -1},
    {0xd8ee7669, 1, 8},    {0x404b2e8b, 4, 2},
    {0x243a8735, 32, 20},  {0xa912b064, 0x833, 8},
    {0xc2730c30, 34, 0},   {0x0c47946d, 210, 1},
    {0xfb2b6b10, 241, -1}, {0xc2730c30, 241, -1},  // never used: the first row of a key wins
};

// Images that have battery-backed RAM whatever their header says (MD5 bytes 8-15).
constexpr uint64 kBatteryImages[] = {
    0x498c10dc463cfe95, 0x6917ffcaca2d8466, 0xd63dcc68c2b20adc, 0x012df596e2b31174,
    0xf6b359a720549ecd, 0x5a30da1d9b4af35d, 0x2ee3417ba8b69706, 0xebbce5a54cf3ecc0,
    0x6a858da551ba239e, 0xa40666740b7d22fe, 0x77b811b2760104b9, 0x11b69122efe86e8c,
    0xa70b495314f4d075, 0xc04361e499748382, 0xb72ee2337ced5792, 0x2b7103b7a27bd72f,
    0x854d7947a3177f57, 0xb0bcc02c843c1b79, 0x4a1f5336b86851b6, 0x2dcf3a98c7937c22,
    0x733026b6b72f2470, 0x98e55e09dfcc7533, 0x8da46db592a1fcf4, 0x91a6846d3202e3d6,
    0xedba17a2c4608d20, 0x94b9484862a26cba, 0x04a31647de80fdab, 0x9aa1dc16c05e7de5,
    0x1b084107d0878bd0, 0x836c0ff4f3e06e45, 0x82000965f04a71bb,
};

// MasterRomInfo points straight into this table, so the rows must keep static storage.
constexpr MasterRomInfoRow sMasterRomInfo[] = {
    {0x62b51b108a01d2be, "bonus=0"}, {0x8bb48490d8d22711, "bonus=0"},
    {0xc75888d7b48cd378, "bonus=0"}, {0xf81a376fa54fdd69, "bonus=0"},
    {0xa37eb9163e001a46, "bonus=0"}, {0xde5ce25860233f7e, "bonus=0"},
    {0x5b3aa4cdc484a088, "bonus=0"}, {0x9342bf9bae1c798a, "bonus=0"},
    {0x164eea6097a1e313, "busc=1"},
};

struct BadImage {
  uint64 md5partial;
  const char* title;
  int32 type;  // kept with the row; nothing reads it
};

constexpr BadImage BadROMImages[] = {
    {0xecf78d8a13a030a6, "Ai Sensei no Oshiete", 4},
    {0x4712856d3e12f21f, "Akumajou Densetsu", 4},
    {0x10f90ba5bd55c22e, "Alien Syndrome", 4},
    {0x0d69ab3ad28ad1c2, "Banana", 1},
    {0x85d2c348a161cdbf, "Bio Senshi Dan", 4},
    {0x18fdb7c16aa8cb5c, "Bucky O'Hare", 2},
    {0xe27c48302108d11b, "Chibi Maruko Chan", 4},
    {0x9d1f505c6ba507bf, "Contra", 4},
    {0x60936436d3ea0ab6, "Crisis Force", 4},
    {0xcf31097ddbb03c5d, "Crystalis (Prototype)", 2},
    {0x92080a8ce94200ea, "Digital Devil Story II", 4},
    {0x6c2a2f95c2fe4b6e, "Dragon Ball", 4},
    {0x767aaff62963c58f, "Dragon Ball", 4},
    {0x97f133d8bc1c28db, "Dragon Ball", 4},
    {0x500b267abb323005, "Dragon Warrior 4", 2},
    {0x02bdcf375704784b, "Erika to Satoru no Yume Bouken", 4},
    {0xd4fea9d2633b9186, "Famista 91", 4},
    {0xfdf8c812839b61f0, "Famista 92", 4},
    {0xb5bb1d0fb47d0850, "Famista 93", 4},
    {0x30471e773f7cdc89, "Famista 94", 4},
    {0x76c5c44ffb4a0bd7, "Fantasy Zone", 4},
    {0xb470bfb90e2b1049, "Fire Emblem Gaiden", 4},
    {0x27da2b0c500dc346, "Fire Emblem", 4},
    {0x23214fe456fba2ce, "Ganbare Goemon 2", 4},
    {0xbf8b22524e8329d9, "Ganbare Goemon Gaiden", 4},
    {0xa97041c3da0134e3, "Gegege no Kitarou 2", 1},
    {0x805db49a86db5449, "Goonies", 4},
    {0xc5abdaa65ac49b6b, "Gradius 2", 4},
    {0x04afae4ad480c11c, "Gradius 2", 4},
    {0x9b4bad37b5498992, "Gradius 2", 4},
    {0xb068d4ac10ef848e, "Highway Star", 4},
    {0xbf5175271e5019c3, "Kaiketsu Yanchamaru 3", 4},
    {0xfb4b508a236bbba3, "Salamander", 4},
    {0x1895afc6eef26c7d, "Super Mario Bros.", 4},
    {0x3716c4bebf885344, "Super Mario Bros.", 4},
    {0xfffda4407d80885a, "Sweet Home", 2},
    {0x103fc85d978b861b, "Sweet Home", 2},
    {0x7979dc51da86f19f, "110-in-1", 2},
    {0x001c0bb9c358252a, "110-in-1", 2},
};

// Devices a game wants: port 0, port 1 (controller-port codes) and the expansion port; -1 keeps
// the loader's "no proposal".
struct InputRow {
  uint32 crc32;
  int32 port0;
  int32 port1;
  int32 expansion;
};

constexpr InputRow kInputDevices[] = {
    {0x29de87af, 1, 1, 10}, {0x32fb0583, -1, 5, 0}, {0x4318a2f8, -1, 2, 0}, {0x6435c095, 1, 4, -1},
    {0xad9c63e2, 1, -1, 2}, {0x3a1694f9, 1, 1, 3},  {0x47232739, 1, 1, 13},
};

// The first byte taken ends up highest: bytes 8-15 of 62 b5 1b 10 8a 01 d2 be give
// 0x62b51b108a01d2be, the form in which the tables store their keys.
uint64 PartialMd5Key() {
  uint64 key = 0;
  for (int i = 8; i < 16; ++i) key = (key << 8) | iNESCart.imageMd5[i];
  return key;
}

// Splits the text at commas and each item at its first "=". "bonus=0" stores "0" under "bonus"; an
// item without "=" gets an empty value, empty items are skipped, and a repeated key keeps its last
// value. Entries are added to the map without clearing it.
void ParseParams(std::string_view text) {
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    if (!item.empty()) {
      const auto equals = item.find('=');
      const std::string_view value =
          equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1);
      MasterRomInfoParams[std::string(item.substr(0, equals))] = std::string(value);
    }
    // Must come before the prefix is removed: npos + 1 wraps to 0, nothing would be cut off and
    // the loop would not end.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
}

// These are flags without values, because PrintFixes reads the final mapper number and mirroring
// from the globals. A flag is set when a value really changes, so a header that was already right
// causes no message.
struct Fixes {
  bool mapper = false;
  bool mirroring = false;
  bool battery = false;
  bool chr = false;
};

void ApplyHeaderFix(const HeaderFix& fix, Fixes* fixes) {
  if (fix.mapper >= 0) {
    // The size is zeroed together with the pointer because the loader takes a nonzero VROM_size to
    // mean that CHR ROM is present. The CHR count in the header copy stays as it was.
    if ((fix.mapper & kNoChrRom) && VROM_size) {
      VROM_size = 0;
      VEKU_free(VROM);
      VROM = nullptr;
      fixes->chr = true;
    }
    if ((fix.mapper & 0xFF) != MapperNo) {
      MapperNo = fix.mapper & 0xFF;
      fixes->mapper = true;
    }
  }
  if (fix.mirroring >= 0) {
    // Tested before the general case, since this code is an instruction and not a mirroring mode;
    // otherwise 8 itself would be stored in iNESMirroring.
    if (fix.mirroring == kUndoFourScreen) {
      if (iNESMirroring == kMirrorFourScreen) {
        iNESMirroring = 0;
        fixes->mirroring = true;
      }
    } else if (fix.mirroring != iNESMirroring) {
      // One-screen codes and codes that only add the hard-wired bit change it silently.
      const int32 plain = fix.mirroring & ~int32{kMirrorHardWired};
      if (plain != iNESMirroring && plain <= 2) fixes->mirroring = true;
      iNESMirroring = static_cast<uint8>(fix.mirroring);
    }
  }
}

// Call this after the last correction, as the sentences quote the globals as they stand now.
void PrintFixes(const Fixes& fixes) {
  if (!fixes.mapper && !fixes.mirroring && !fixes.battery && !fixes.chr) return;
  std::string text =
      "The iNES header contains incorrect information.  For now, the information will be "
      "corrected in RAM.  ";
  if (fixes.mapper) {
    text += "The mapper number should be set to " + std::to_string(MapperNo) + ".  ";
  }
  if (fixes.mirroring) {
    static constexpr const char* kNames[] = {"Horizontal", "Vertical", "Four-screen", ""};
    // The mask keeps the index within the four names.
    text += std::string("Mirroring should be set to \"") + kNames[iNESMirroring & 3] + "\".  ";
  }
  if (fixes.battery) text += "The battery-backed bit should be set.  ";
  if (fixes.chr) text += "This game should not have any CHR ROM.  ";
  text += "\n";
  VEKU_printf("%s", text.c_str());
}

}  // namespace

const MasterRomInfoRow* MasterRomInfo = nullptr;
TMasterRomInfoParams MasterRomInfoParams;

// Warns and returns, so loading goes on. Several rows may share a title, each standing for a
// different dump of it.
void CheckBad(uint64 md5partial) {
  for (const BadImage& row : BadROMImages) {
    if (row.md5partial == md5partial) {
      VEKU_PrintError(
          "The copy game you have loaded, \"%s\", is bad, and will not work properly in ZUVEZ.",
          row.title);
      return;
    }
  }
}

// Copies the row as a whole, -1 entries included. An image that is not listed leaves the proposals
// untouched, and without a GameInfo nothing is done.
void SetInput() {
  if (!GameInfo) return;
  for (const InputRow& row : kInputDevices) {
    if (row.crc32 == iNESGameCRC32) {
      GameInfo->input[0] = row.port0;
      GameInfo->input[1] = row.port1;
      GameInfo->expansionInput = row.expansion;
      return;
    }
  }
}

// The key is taken once at the start. Dropping CHR ROM later does not disturb the lookups, as the
// hashes are not computed again.
void CheckHInfo() {
  const uint64 key = PartialMd5Key();
  CheckBad(key);

  // Cleared first so that a game without a row does not inherit the previous game's.
  MasterRomInfo = nullptr;
  for (const MasterRomInfoRow& row : sMasterRomInfo) {
    if (row.md5lower == key) {
      MasterRomInfo = &row;
      if (row.params) ParseParams(row.params);
      break;
    }
  }

  Fixes fixes;
  for (const HeaderFix& fix : kHeaderFixes) {
    if (fix.crc32 == iNESGameCRC32) {
      ApplyHeaderFix(fix, &fixes);
      break;
    }
  }

  for (uint64 battery_key : kBatteryImages) {
    if (battery_key == key) {
      // The bit is set in the header copy in memory, where iNESLoad, MapperInit and iNESPower test
      // it later to decide whether the work RAM is saved and kept.
      if (!(head[kHeaderFlags6] & kFlagBattery)) {
        head[kHeaderFlags6] |= kFlagBattery;
        fixes.battery = true;
      }
      break;
    }
  }

  // Runs after the header fixes, so it judges the corrected mapper number: an image moved to one
  // of these boards by a row above is covered too.
  if ((MapperNo == 118 || MapperNo == 24 || MapperNo == 26) && iNESMirroring == kMirrorFourScreen) {
    iNESMirroring = 0;
    fixes.mirroring = true;
  }
  // Sets no flag, so this change alone prints nothing.
  if (MapperNo == 99) iNESMirroring = kMirrorFourScreen;

  PrintFixes(fixes);
}
