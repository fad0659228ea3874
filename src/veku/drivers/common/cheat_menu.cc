/*
 * Runs a console dialogue over the cheat engine: nested numbered menus call actions, which ask
 * questions line by line and pass the answers to the VEKUI functions. All input goes through one
 * line reader, whose end-of-input flag makes later questions fall back to their defaults and
 * unwinds the menus. Lists share one page record: it is reset first, then an engine walk feeds it
 * entry by entry through a callback, and closing the list yields the chosen id or -1. The last
 * search filter and its values persist between searches.
 */
#include "veku/drivers/common/cheat_menu.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "veku/cheats/cheat.h"

namespace {

// Answers of one line are read into buffers of this size (line end included); a longer line
// is read on as the next answer.
constexpr int kShortLine = 32;
// Also the size of ReadLine's buffer, so no caller may ask for more than this.
constexpr int kTextLine = 256;
constexpr int kPageSize = 16;

// Set once standard input ends; every menu and question then returns at once.
bool input_ended = false;

// One line of at most size - 1 characters without its line end; nothing at the end of input.
std::optional<std::string> ReadLine(int size) {
  char buffer[kTextLine];
  // The flag is tested first, so once reading has failed no later question touches standard input
  // again. A read error counts as the end too.
  if (input_ended || !std::fgets(buffer, size, stdin)) {
    input_ended = true;
    return std::nullopt;
  }
  // Stripping both characters lets lines that end in CR LF work as well; an empty line stays a
  // valid, empty answer.
  std::string line = buffer;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// An empty result can mean an empty line or the end of input; a caller that must tell them apart
// checks input_ended.
std::string GetText() { return ReadLine(kTextLine).value_or(""); }

// Looks at the first letter alone; any other answer, an empty line or the end of input gives the
// default passed in.
bool GetYesNo(bool yes) {
  std::printf("(Y/N)[%s]: ", yes ? "Y" : "N");
  const std::string line = ReadLine(kShortLine).value_or("");
  if (!line.empty() && (line[0] == 'Y' || line[0] == 'y')) return true;
  if (!line.empty() && (line[0] == 'N' || line[0] == 'n')) return false;
  return yes;
}

// Reads at most four hexadecimal digits after an optional $, so a typed address stays within 16
// bits: "$12345" gives 0x1234. Without a number the value passed in is kept.
uint32 GetAddress(uint32 value) {
  const std::string line = ReadLine(kShortLine).value_or("");
  const char* text = line.c_str();
  if (*text == '$') ++text;
  unsigned parsed = 0;
  if (std::sscanf(text, "%4x", &parsed) == 1) value = parsed;
  return value;
}

// Reads a decimal number and keeps its low eight bits, so 300 becomes 44. Without a number the old
// value stays.
uint8 GetValue(uint8 value) {
  const std::string line = ReadLine(kShortLine).value_or("");
  unsigned parsed = 0;
  if (std::sscanf(line.c_str(), "%u", &parsed) == 1) value = static_cast<uint8>(parsed);
  return value;
}

// Accepts a sign, which the compare value needs because -1 there means no compare.
int GetInt(int value) {
  const std::string line = ReadLine(kShortLine).value_or("");
  int parsed = 0;
  if (std::sscanf(line.c_str(), "%d", &parsed) == 1) value = parsed;
  return value;
}

// A number at the start of the line, or nothing.
std::optional<int> Number(const std::string& line) {
  int n = 0;
  if (std::sscanf(line.c_str(), "%d", &n) == 1) return n;
  return std::nullopt;
}

// The kind decides which pointer is used, and the other is null. An array of these must close with
// an entry whose text is null, since both the display and the count stop there.
struct MENU {
  const char* text;     // null ends the menu
  void (*action)();     // kind 1
  const MENU* submenu;  // kind 0
  int kind;
};

void ShowMenu(const MENU* menu) {
  std::printf("\n");
  for (int i = 0; menu[i].text; ++i) std::printf("%d) %s\n", i + 1, menu[i].text);
  std::printf("D) Display Menu\nX) Return to Previous\n");
}

// A submenu runs as a recursive call, so X goes back one level by returning to the caller's loop.
void DoMenu(const MENU* menu) {
  int count = 0;
  while (menu[count].text) ++count;
  ShowMenu(menu);
  while (true) {
    std::printf("Command> ");
    const std::optional<std::string> line = ReadLine(kShortLine);
    if (!line) return;
    if (line->empty()) continue;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>((*line)[0])));
    if (c == 'd') {
      ShowMenu(menu);
      continue;
    }
    if (c == 'x') return;
    const std::optional<int> n = Number(*line);
    // The count leaves out the closing entry, so an accepted number minus one is a valid index.
    if (!n || *n < 1 || *n > count) {
      std::printf("Invalid command.\n");
      continue;
    }
    const MENU& entry = menu[*n - 1];
    if (entry.kind == 1) {
      entry.action();
    } else {
      DoMenu(entry.submenu);
    }
    // Input may have ended inside the action or submenu; returning here at every level unwinds the
    // whole nest.
    if (input_ended) return;
    ShowMenu(menu);
  }
}

// The page of the list being shown.
struct Page {
  int count = 0;
  // Slot i holds the id of the entry printed as number i + 1 on the current page.
  uint32 ids[kPageSize] = {};
  int chosen = -1;
  bool shown = false;
} page;

// Serves both a new cheat, starting from address 0, and a search result, whose address becomes the
// default. The closing question defaults to no, so input that ends midway adds nothing.
void AddCheatAt(uint32 address) {
  std::printf("Name: ");
  const std::string name = GetText();
  std::printf("Address [$%04x]: ", address);
  address = GetAddress(address);
  std::printf("Value [%03d]: ", 0);
  const uint8 value = GetValue(0);
  std::printf("Add cheat \"%s\" for address $%04x with value %03d?", name.c_str(), address, value);
  if (!GetYesNo(false)) return;
  std::puts(VEKUI_AddCheat(name.c_str(), address, value, -1, 0) ? "Cheat added."
                                                                : "Error adding cheat.");
}

void AddCheat() { AddCheatAt(0); }

void AddCode(bool game_genie) {
  std::printf("Name: ");
  const std::string name = GetText();
  std::printf("Code: ");
  const std::string code = GetText();
  std::printf("Add cheat \"%s\" for code \"%s\"?", name.c_str(), code.c_str());
  if (!GetYesNo(false)) return;
  // Type 1 is the starting value for both decoders. The Game Genie call gets no pointer to it, so
  // such cheats keep type 1, while the PAR call may change it.
  int address = 0, value = 0, compare = -1, type = 1;
  const int decoded = game_genie ? VEKUI_DecodeGG(code.c_str(), &address, &value, &compare)
                                 : VEKUI_DecodePAR(code.c_str(), &address, &value, &compare, &type);
  if (!decoded) {
    std::puts("Invalid Game Genie code.");
    return;
  }
  std::puts(VEKUI_AddCheat(name.c_str(), static_cast<uint32>(address), static_cast<uint8>(value),
                           compare, type)
                ? "Cheat added."
                : "Error adding cheat.");
}

void AddGameGenieCheat() { AddCode(true); }
void AddParCheat() { AddCode(false); }

// Callback of the engine's walk. The data pointer carries a running index, which becomes the
// entry's id and so must follow the walk's order. Returning AddToList's result lets the user's
// stop end the walk.
int ShowCheat(char* name, uint32 address, uint8 value, int compare, int enabled, int type,
              void* data) {
  uint32& index = *static_cast<uint32*>(data);
  char text[kTextLine + 32];
  if (compare < 0) {
    std::snprintf(text, sizeof text, "%s   $%04x:%03d     - %s", enabled ? "*" : " ", address,
                  value, name);
  } else {
    std::snprintf(text, sizeof text, "%s   $%04x:%03d:%03d - %s", enabled ? "*" : " ", address,
                  value, compare, name);
  }
  // Position 2 is one of the three blanks after the enabled mark, so the S shifts no column.
  if (type == 1) text[2] = 'S';
  return AddToList(text, index++);
}

// Offers each stored field as the default for its question and writes all of them back in one call
// at the end.
void ModifyCheat(uint32 which) {
  char* stored_name = nullptr;
  uint32 address = 0;
  uint8 value = 0;
  int compare = -1, enabled = 0, type = 0;
  if (!VEKUI_GetCheat(which, &stored_name, &address, &value, &compare, &enabled, &type)) return;
  const std::string old_name = stored_name ? stored_name : "";
  std::printf("Name [%s]: ", old_name.c_str());
  const std::string name = GetText();
  std::printf("Address [$%04x]: ", address);
  address = GetAddress(address);
  std::printf("Value [%03d]: ", value);
  value = GetValue(value);
  std::printf("Compare [%3d]: ", compare);
  compare = GetInt(compare);
  std::printf("Type(0=Old Style, 1=Read Substitute) [%1d]: ", type);
  type = GetInt(type) ? 1 : 0;
  std::printf("Enable [%s]: ", enabled ? "Y" : "N");
  const std::string answer = ReadLine(kShortLine).value_or("");
  if (!answer.empty() && (answer[0] == 'Y' || answer[0] == 'y')) enabled = 1;
  if (!answer.empty() && (answer[0] == 'N' || answer[0] == 'n')) enabled = 0;
  // Input that ends before the last answer drops the whole edit, so a half-answered one is not
  // stored.
  if (input_ended) return;
  VEKUI_SetCheat(which, name.empty() ? nullptr : name.c_str(), static_cast<int>(address), value,
                 compare, enabled, type);
}

void ListCheats() {
  BeginListShow();
  uint32 index = 0;
  VEKUI_ListCheats(ShowCheat, &index);
  const int which = EndListShow();
  // A negative result means nothing was chosen; index 0 is a valid cheat.
  if (which < 0) return;
  std::printf(" <(T)oggle status, (M)odify, or (D)elete this cheat.> ");
  const std::string line = ReadLine(kShortLine).value_or("");
  const char c = line.empty() ? 0 : static_cast<char>(std::tolower(line[0]));
  const uint32 id = static_cast<uint32>(which);
  if (c == 't') {
    const int status = VEKUI_ToggleCheat(id);
    if (status >= 0) std::printf("Cheat %d %sabled.\n", which + 1, status ? "en" : "dis");
  } else if (c == 'd') {
    std::puts(VEKUI_DelCheat(id) ? "Cheat has been deleted." : "Error deleting cheat!");
  } else if (c == 'm') {
    ModifyCheat(id);
  }
}

void ResetSearch() {
  VEKUI_CheatSearchBegin();
  std::puts("Done.");
}

// What the search remembers between runs: the filter (0-8) and its two values.
struct Search {
  int filter = 0;
  uint8 v1 = 0, v2 = 0;
} search;

// The position in this array is the filter number given to the engine, one less than the number
// shown. Reordering the entries would also upset the tests in DoSearch that decide which values to
// ask for.
constexpr const char* kFilters[] = {
    "O==V1 && C==V2",
    "O==V1 && |O-C|==V2",
    "|O-C|==V2",
    "O!=C",
    "C==V1",
    "Value increased (O<C)",
    "Value decreased (O>C)",
    "Value increased by V2 (|C-O|==V2)",
    "Value decreased by V2 (|O-C|==V2)",
};

void ShowFilters() {
  std::printf("\nSearch Filter:\n");
  int n = 1;
  for (const char* filter : kFilters) std::printf("%d) %s\n", n++, filter);
  std::printf("D) Display List\n");
}

void DoSearch() {
  ShowFilters();
  int filter = -1;
  while (filter < 0) {
    std::printf("\nSelection [%d]> ", search.filter + 1);
    const std::optional<std::string> line = ReadLine(kShortLine);
    if (!line) return;
    const std::optional<int> n = Number(*line);
    // An empty line repeats the remembered filter, shown in the prompt counted from 1: after
    // choosing 5, the stored 4 appears as [5].
    if (line->empty()) {
      filter = search.filter;
    } else if (n && *n >= 1 && *n <= 9) {
      filter = *n - 1;
    } else if (std::tolower(static_cast<unsigned char>((*line)[0])) == 'd') {
      ShowFilters();
    } else {
      std::puts("Invalid selection.");
    }
  }
  search.filter = filter;
  const int shown = filter + 1;
  // These are the filters whose text mentions V1; the next test does the same for V2. A value not
  // asked for keeps its remembered setting and is still passed on.
  if (shown == 1 || shown == 2 || shown == 5) {
    std::printf("V1 [%03d]: ", search.v1);
    search.v1 = GetValue(search.v1);
  }
  if (shown == 1 || shown == 2 || shown == 3 || shown == 8 || shown == 9) {
    std::printf("V2 [%03d]: ", search.v2);
    search.v2 = GetValue(search.v2);
  }
  if (input_ended) return;
  VEKUI_CheatSearchEnd(filter, search.v1, search.v2);
  std::printf("Search completed.\n");
}

void SetOriginalToCurrent() { VEKUI_CheatSearchSetCurrentAsOriginal(); }
void UnhideExcluded() { VEKUI_CheatSearchShowExcluded(); }

// Uses the RAM address itself as the id, so the choice returned by EndListShow can go straight to
// AddCheatAt.
int ShowResult(uint32 address, uint8 original, uint8 current, void* /*data*/) {
  char text[32];
  std::snprintf(text, sizeof text, "$%04x:%03d:%03d", address, original, current);
  return AddToList(text, address);
}

void ShowResults() {
  const int count = VEKUI_CheatSearchGetCount();
  std::printf(" %d results:\n", count);
  if (count == 0) return;
  BeginListShow();
  VEKUI_CheatSearchGet(ShowResult, nullptr);
  const int chosen = EndListShow();
  if (chosen >= 0) AddCheatAt(static_cast<uint32>(chosen));
}

constexpr MENU kNewCheatsMenu[] = {
    {"Add Cheat", AddCheat, nullptr, 1},
    {"Reset Search", ResetSearch, nullptr, 1},
    {"Do Search", DoSearch, nullptr, 1},
    {"Set Original to Current", SetOriginalToCurrent, nullptr, 1},
    {"Unhide Excluded", UnhideExcluded, nullptr, 1},
    {"Show Results", ShowResults, nullptr, 1},
    {"Add Game Genie Cheat", AddGameGenieCheat, nullptr, 1},
    {"Add PAR Cheat", AddParCheat, nullptr, 1},
    {nullptr, nullptr, nullptr, 0},
};

constexpr MENU kMainMenu[] = {
    {"List Cheats", ListCheats, nullptr, 1},
    {"New Cheats...", nullptr, kNewCheatsMenu, 0},
    {nullptr, nullptr, nullptr, 0},
};

}  // namespace

// Clearing the flag lets a new session try standard input again after an earlier one ran into its
// end.
void DoConsoleCheatConfig() {
  input_ended = false;
  DoMenu(kMainMenu);
}

// Must come before each walk; otherwise the choice and entries of the previous list would carry
// over.
void BeginListShow() { page = {}; }

int ListChoice(int ended) {
  while (true) {
    std::printf(ended ? " <'Enter' to make no selection or enter a number.> "
                      : " <'Enter' to continue, (S)top, or enter a number.> ");
    const std::optional<std::string> line = ReadLine(kShortLine);
    if (!line) return 0;
    const std::optional<int> n = Number(*line);
    if (ended) {
      // The last page may be partly filled, so the limit is its count; a number beyond it selects
      // nothing and does not ask again.
      if (n && *n >= 1 && *n <= page.count) page.chosen = static_cast<int>(page.ids[*n - 1]);
      return 0;
    }
    if (!line->empty() && (line->front() == 'S' || line->front() == 's')) return 0;
    // Between pages the page is full, so all sixteen slots hold ids and the fixed limit is enough.
    if (n && *n >= 1 && *n <= kPageSize) {
      page.chosen = static_cast<int>(page.ids[*n - 1]);
      return 0;
    }
    // Zero or a negative number repeats the question, whereas 17 or plain text goes on to the next
    // page like Enter.
    if (n && *n < 1) continue;
    return 1;
  }
}

// The question comes when an entry arrives for a page that is already full, so a list of exactly
// 16 gets just the closing one. With 20 entries, the 17th triggers it and, after Enter, is printed
// as number 1 of the new page.
int AddToList(const char* text, uint32 id) {
  if (page.count == kPageSize) {
    const int go_on = ListChoice(0);
    page.count = 0;  // the full page is done with, whatever the answer
    if (!go_on) return 0;
  }
  std::printf("%2d) %s\n", page.count + 1, text);
  page.ids[page.count++] = id;
  page.shown = true;
  return 1;
}

// A stop or choice between pages left the count at 0, so the user is not asked twice and the
// earlier choice, or -1, is returned.
int EndListShow() {
  if (page.count > 0) ListChoice(1);
  return page.chosen;
}
