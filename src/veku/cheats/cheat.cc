#include "veku/cheats/cheat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

#include "veku/console/message.h"
#include "veku/cpu/memory.h"
#include "veku/drivers/driver.h"
#include "veku/ppu/video.h"
#include "veku/utils/side_files.h"

namespace {

constexpr uint32 kPageSize = 1024;
constexpr uint32 kPageCount = 64;
constexpr uint32 kAddressCount = 0x10000;

constexpr int kOldStyle = 0;
constexpr int kSubstitute = 1;
constexpr int kNoCompare = -1;

// The cheat file's lines are read through a buffer of this size; longer lines go on as further
// lines.
constexpr int kLineBuffer = 2048;
// Where the name starts after the prefix letters: "aaaa:vv:" and "aaaa:vv:cc:".
constexpr size_t kNameColumn = 8;
constexpr size_t kNameColumnWithCompare = 11;

constexpr const char* kNoMemory = "Error allocating memory for cheat data.";

struct CheatEntry {
  std::string name;
  uint16 address = 0;
  uint8 value = 0;
  int compare = kNoCompare;  // 0-255, or kNoCompare
  int type = kOldStyle;
  int enabled = 1;
};

// In list order: new entries go at the end, and the first enabled substitute of an address wins.
std::vector<CheatEntry> cheats;
// Set by every change through the interface since the file was read: the file needs rewriting.
bool savecheats = false;

struct SubCheat {
  uint16 address;
  uint8 value;
  int compare;
  readfunc previous;  // the handler the slot took the address from
};

constexpr size_t kSubstituteSlots = 256;
std::array<SubCheat, kSubstituteSlots> SubCheats{};
size_t numsubcheats = 0;

// One word per CPU address: bits 0-7 the original value, kUnsearchable where no page was
// registered when the word was set, kExcluded once a filter ruled the address out. Empty until
// a search begins.
constexpr uint16 kUnsearchable = 0x8000;
constexpr uint16 kExcluded = 0x4000;
std::vector<uint16> CheatComp;

uint8* RamByte(uint32 A) {
  uint8* page = CheatRPtrs[(A / kPageSize) % kPageCount];
  return page ? page + A % kPageSize : nullptr;
}

uint8 SubCheatsRead(uint32 A) {
  for (size_t i = 0; i < numsubcheats; ++i) {
    const SubCheat& slot = SubCheats[i];
    if (slot.address != A) continue;
    if (slot.compare < 0) return slot.value;
    const uint8 underneath = slot.previous(A);
    return underneath == slot.compare ? slot.value : underneath;
  }
  return 0;
}

void RebuildSubCheats() {
  // A board may have installed its own handler over a slot since; that one stays.
  for (size_t i = 0; i < numsubcheats; ++i) {
    const SubCheat& slot = SubCheats[i];
    if (GetReadHandler(slot.address) == SubCheatsRead) {
      SetReadHandler(slot.address, slot.address, slot.previous);
    }
  }
  numsubcheats = 0;
  for (const CheatEntry& c : cheats) {
    if (c.type != kSubstitute || !c.enabled) continue;
    const readfunc current = GetReadHandler(c.address);
    if (current == SubCheatsRead) continue;
    // Further addresses find no slot and stay as they are.
    if (numsubcheats == kSubstituteSlots) continue;
    SubCheats[numsubcheats++] = {c.address, c.value, c.compare, current};
    SetReadHandler(c.address, c.address, SubCheatsRead);
  }
  FrozenAddressCount = static_cast<int>(numsubcheats);
  FrozenAddresses.clear();
  for (size_t i = 0; i < numsubcheats; ++i) FrozenAddresses.push_back(SubCheats[i].address);
}

// Control characters would break the file's one-line-per-cheat form, so they become blanks.
std::string CleanName(std::string_view name) {
  std::string clean(name);
  for (char& ch : clean) {
    if (ch >= 1 && ch <= 31) ch = ' ';
  }
  return clean;
}

int CompareOf(int compare) { return compare < 0 ? kNoCompare : (compare & 0xFF); }

void Changed() {
  savecheats = true;
  RebuildSubCheats();
}

CheatEntry* Entry(uint32 which) { return which < cheats.size() ? &cheats[which] : nullptr; }

// Reads one line of the cheat file into the list; false when it does not parse.
bool AddLine(const char* line) {
  CheatEntry c;
  c.type = kOldStyle;
  if (*line == 'S') {
    c.type = kSubstitute;
    ++line;
  }
  const bool has_compare = *line == 'C';
  if (has_compare) ++line;
  if (*line == ':') {
    c.enabled = 0;
    ++line;
  }
  unsigned address = 0;
  unsigned value = 0;
  unsigned compare = 0;
  size_t name_column = kNameColumn;
  if (has_compare) {
    if (std::sscanf(line, "%04x%*[:]%02x%*[:]%02x", &address, &value, &compare) != 3) return false;
    name_column = kNameColumnWithCompare;
    c.compare = static_cast<int>(compare & 0xFF);
  } else {
    if (std::sscanf(line, "%04x%*[:]%02x", &address, &value) != 2) return false;
  }
  c.address = static_cast<uint16>(address);
  c.value = static_cast<uint8>(value);
  // The name sits at a fixed column; a line that ends before it gives an empty name.
  std::string_view name;
  if (std::strlen(line) > name_column) name = line + name_column;
  name = name.substr(0, name.find_first_of("\r\n"));
  c.name = CleanName(name);
  cheats.push_back(std::move(c));
  return true;
}

void WriteEntries(FILE* fp) {
  for (const CheatEntry& c : cheats) {
    if (c.type != kOldStyle) std::fputc('S', fp);
    if (c.compare >= 0) std::fputc('C', fp);
    if (!c.enabled) std::fputc(':', fp);
    if (c.compare >= 0) {
      std::fprintf(fp, "%04x:%02x:%02x:%s\n", c.address, c.value, c.compare, c.name.c_str());
    } else {
      std::fprintf(fp, "%04x:%02x:%s\n", c.address, c.value, c.name.c_str());
    }
  }
}

// The search buffer, made on first use; false (reported) when there is no memory for it.
bool SearchBuffer() {
  if (!CheatComp.empty()) return true;
  try {
    CheatComp.assign(kAddressCount, kUnsearchable);
  } catch (const std::bad_alloc&) {
    VEKUD_PrintError(kNoMemory);
    return false;
  }
  return true;
}

bool Candidate(uint16 word) { return (word & (kExcluded | kUnsearchable)) == 0; }

// Whether a candidate stays under filter type, with the differences taken as plain integers.
bool Keeps(int type, int original, int current, int first, int second) {
  switch (type) {
    case 0:
      return original == first && current == second;
    case 1:
      return original == first && std::abs(original - current) == second;
    case 2:
      return std::abs(original - current) == second;
    case 3:
      return original != current;
    case 4:
      return current == first;
    case 5:
      return original < current;
    case 6:
      return original > current;
    case 7:
      return current - original == second;
    case 8:
      return original - current == second;
    default:
      return true;
  }
}

// Calls visit(address, original, current) for each candidate whose page is registered, until it
// returns false.
template <typename Visit>
void ForEachCandidate(Visit visit) {
  for (uint32 a = 0; a < kAddressCount; ++a) {
    const uint8* byte = RamByte(a);
    if (!Candidate(CheatComp[a]) || byte == nullptr) continue;
    if (!visit(a, static_cast<uint8>(CheatComp[a] & 0xFF), *byte)) return;
  }
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

uint8* CheatRPtrs[kPageCount] = {};
std::vector<uint16> FrozenAddresses;
int FrozenAddressCount = 0;

void VEKU_CheatResetRAM() { std::fill(std::begin(CheatRPtrs), std::end(CheatRPtrs), nullptr); }

void VEKU_CheatAddRAM(int count, uint32 A, uint8* p) {
  const uint32 first = A / kPageSize;
  for (uint32 k = 0; k < static_cast<uint32>(std::max(count, 0)); ++k) {
    if (first + k >= kPageCount) break;
    CheatRPtrs[first + k] = p + k * kPageSize;
  }
}

void VEKU_PowerCheats() {
  // Power-on has just installed fresh handlers over every slot.
  numsubcheats = 0;
  RebuildSubCheats();
}

void VEKU_ApplyPeriodicCheats() {
  for (const CheatEntry& c : cheats) {
    if (c.type != kOldStyle || !c.enabled) continue;
    if (uint8* byte = RamByte(c.address)) *byte = c.value;
  }
}

uint8 VEKU_CheatGetByte(uint32 A) { return A < kAddressCount ? ARead[A](A) : 0; }

void VEKU_CheatSetByte(uint32 A, uint8 V) {
  if (A >= kAddressCount) return;
  if (uint8* byte = RamByte(A)) {
    *byte = V;
  } else {
    BWrite[A](A, V);
  }
}

void VEKU_LoadGameCheats(FILE* override) {
  savecheats = false;
  FILE* fp = override;
  if (fp == nullptr) {
    fp = VEKUD_UTF8fopen(VEKU_MakeFName(kSideCheats, 0, nullptr).c_str(), "rb");
    if (fp == nullptr) return;
  }
  VEKU_DispMessage("Cheats file loaded.", 0);
  VEKU_printf("Cheats file loaded.\n");
  char line[kLineBuffer];
  try {
    while (std::fgets(line, sizeof line, fp) != nullptr) AddLine(line);
  } catch (const std::bad_alloc&) {
    // The entries read so far stay.
    VEKUD_PrintError(kNoMemory);
  }
  // Slots of an earlier list are given back before the new list takes the addresses.
  RebuildSubCheats();
  if (fp != override) std::fclose(fp);
}

void VEKU_FlushGameCheats(FILE* override, int nosave) {
  CheatComp.clear();
  CheatComp.shrink_to_fit();
  const bool write = override != nullptr || (savecheats && !nosave);
  if (write) {
    const std::string path = VEKU_MakeFName(kSideCheats, 0, nullptr);
    if (override == nullptr && cheats.empty()) {
      std::remove(path.c_str());
    } else {
      FILE* fp = override ? override : VEKUD_UTF8fopen(path.c_str(), "wb");
      if (fp != nullptr) {
        WriteEntries(fp);
        if (fp != override) std::fclose(fp);
      } else {
        VEKUD_PrintError("Error saving cheats.");
      }
    }
  }
  cheats.clear();
  savecheats = false;
  RebuildSubCheats();
}

int VEKUI_AddCheat(const char* name, uint32 address, uint8 value, int compare, int type) {
  try {
    CheatEntry c;
    c.name = CleanName(name ? name : "");
    c.address = static_cast<uint16>(address);
    c.value = value;
    c.compare = CompareOf(compare);
    c.type = type;
    c.enabled = 1;
    cheats.push_back(std::move(c));
  } catch (const std::bad_alloc&) {
    VEKUD_PrintError(kNoMemory);
    return 0;
  }
  Changed();
  return 1;
}

int VEKUI_DelCheat(uint32 which) {
  if (Entry(which) == nullptr) return 0;
  cheats.erase(cheats.begin() + which);
  Changed();
  return 1;
}

int VEKUI_GetCheat(uint32 which, char** name, uint32* address, uint8* value, int* compare,
                   int* enabled, int* type) {
  CheatEntry* c = Entry(which);
  if (c == nullptr) return 0;
  if (name) *name = c->name.data();
  if (address) *address = c->address;
  if (value) *value = c->value;
  if (compare) *compare = c->compare;
  if (enabled) *enabled = c->enabled;
  if (type) *type = c->type;
  return 1;
}

int VEKUI_SetCheat(uint32 which, const char* name, int address, int value, int compare, int enabled,
                   int type) {
  CheatEntry* c = Entry(which);
  if (c == nullptr) return 0;
  if (name) {
    try {
      c->name = CleanName(name);
    } catch (const std::bad_alloc&) {
      VEKUD_PrintError(kNoMemory);
      return 0;
    }
  }
  if (address >= 0) c->address = static_cast<uint16>(address);
  if (value >= 0) c->value = static_cast<uint8>(value);
  if (compare >= kNoCompare) c->compare = CompareOf(compare);
  if (enabled >= 0) c->enabled = enabled;
  c->type = type;
  Changed();
  return 1;
}

int VEKUI_ToggleCheat(uint32 which) {
  CheatEntry* c = Entry(which);
  if (c == nullptr) return -1;
  c->enabled = c->enabled ? 0 : 1;
  const int status = c->enabled;
  Changed();
  return status;
}

void VEKUI_ListCheats(int (*callback)(char* name, uint32 address, uint8 value, int compare,
                                      int enabled, int type, void* data),
                      void* data) {
  for (CheatEntry& c : cheats) {
    if (!callback(c.name.data(), c.address, c.value, c.compare, c.enabled, c.type, data)) return;
  }
}

int VEKUI_DecodeGG(const char* code, int* address, int* value, int* compare) {
  static constexpr std::string_view kLetters = "APZLGITYEOXUKSVN";
  const size_t length = std::strlen(code);
  if (length != 6 && length != 8) return 0;
  int n[8] = {};
  for (size_t i = 0; i < length; ++i) {
    const size_t at = kLetters.find(static_cast<char>(std::toupper(static_cast<uint8>(code[i]))));
    n[i] = at == std::string_view::npos ? 0 : static_cast<int>(at);
  }
  const auto [a, b, c, d, e, f, g, h] = n;
  *value = ((a & 8) << 4) | ((b & 7) << 4) | (a & 7) | ((length == 6 ? f : h) & 8);
  *address = 0x8000 | ((d & 7) << 12) | ((e & 8) << 8) | ((f & 7) << 8) | ((b & 8) << 4) |
             ((c & 7) << 4) | (d & 8) | (e & 7);
  *compare = length == 6 ? kNoCompare : ((g & 8) << 4) | ((h & 7) << 4) | (f & 8) | (g & 7);
  return 1;
}

int VEKUI_DecodePAR(const char* code, int* address, int* value, int* compare, int* type) {
  if (std::strlen(code) != 8) return 0;
  int bytes[4];
  for (int i = 0; i < 4; ++i) {
    const int high = HexDigit(code[2 * i]);
    const int low = HexDigit(code[2 * i + 1]);
    if (high < 0 || low < 0) return 0;
    bytes[i] = high << 4 | low;
  }
  // The low byte is offset before it joins the high one, and may carry into it.
  *address = (bytes[3] << 8) | (bytes[2] + 0x7F);
  *value = 0;
  *compare = kNoCompare;
  *type = *address < 0x100 ? kOldStyle : kSubstitute;
  return 1;
}

void VEKUI_CheatSearchBegin() {
  if (!SearchBuffer()) return;
  for (uint32 a = 0; a < kAddressCount; ++a) {
    const uint8* byte = RamByte(a);
    CheatComp[a] = byte ? *byte : kUnsearchable;
  }
}

void VEKUI_CheatSearchSetCurrentAsOriginal() {
  if (!SearchBuffer()) return;
  for (uint32 a = 0; a < kAddressCount; ++a) {
    if (!Candidate(CheatComp[a])) continue;
    const uint8* byte = RamByte(a);
    CheatComp[a] = byte ? *byte : (CheatComp[a] | kUnsearchable);
  }
}

void VEKUI_CheatSearchShowExcluded() {
  for (uint16& word : CheatComp) word &= ~kExcluded;
}

void VEKUI_CheatSearchEnd(int type, uint8 first, uint8 second) {
  if (!SearchBuffer()) return;
  for (uint32 a = 0; a < kAddressCount; ++a) {
    const uint8* byte = RamByte(a);
    // An address whose page has gone since has no current value to judge.
    if (!Candidate(CheatComp[a]) || byte == nullptr) continue;
    if (!Keeps(type, CheatComp[a] & 0xFF, *byte, first, second)) CheatComp[a] |= kExcluded;
  }
}

int VEKUI_CheatSearchGetCount() {
  if (CheatComp.empty()) return 0;
  int count = 0;
  ForEachCandidate([&count](uint32, uint8, uint8) {
    ++count;
    return true;
  });
  return count;
}

void VEKUI_CheatSearchGet(int (*callback)(uint32 address, uint8 original, uint8 current,
                                          void* data),
                          void* data) {
  if (CheatComp.empty()) {
    SearchBuffer();
    return;
  }
  ForEachCandidate([&](uint32 a, uint8 original, uint8 current) {
    return callback(a, original, current, data) != 0;
  });
}

void VEKUI_CheatSearchGetRange(uint32 first, uint32 last,
                               int (*callback)(uint32 address, uint8 original, uint8 current)) {
  if (CheatComp.empty()) {
    SearchBuffer();
    return;
  }
  uint32 number = 0;
  ForEachCandidate([&](uint32 a, uint8 original, uint8 current) {
    const uint32 n = number++;
    if (n < first) return true;
    if (!callback(a, original, current)) return false;
    return n < last;
  });
}
