#include "veku/utils/side_files.h"

#include <sys/stat.h>

#include <array>
#include <optional>
#include <string_view>

#include "veku/utils/xstring.h"

// The movie system's name of the core movie now open (empty while none is).
extern char curMovieFilename[512];

namespace {

// Saved states live in their own directory; a slot's extension is the prefix and its number.
constexpr char kStateDirectory[] = "vst";
constexpr char kStateExtension[] = "vst";
constexpr char kSlotPrefix[] = "vs";
// State names carry at most this much of the movie's name.
constexpr size_t kStateMovieNameLength = 80;

struct SideFileState {
  std::string FileBase;           // base name of the loaded image
  std::string FileBaseDirectory;  // its directory
  std::string FileExt;            // nothing fills it: the patch name of kind 8 has no extension
  std::string BaseDirectory;
  std::array<std::optional<std::string>, 16> odirs;
};

// Never destroyed, so that names can still be built while the process exits.
SideFileState& State() {
  static SideFileState* const state = new SideFileState;
  return *state;
}

// State names carry the movie's name; nothing turns it off.
constexpr bool bindSavestate = true;

bool FileExists(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0;
}

// The override's directory, else the base directory followed by the kind's own folder (which
// may be empty: then only the base directory).
std::string DirectoryOf(int override_index, std::string_view folder) {
  if (State().odirs[override_index]) return *State().odirs[override_index];
  std::string dir = State().BaseDirectory;
  if (!folder.empty()) {
    dir += '/';
    dir += folder;
  }
  return dir;
}

std::string StateDirectory() { return DirectoryOf(kDirStates, kStateDirectory); }

std::string BuildName(int kind, int number, const std::string& text) {
  const std::string n = std::to_string(number);
  switch (kind) {
    case kSideState: {
      std::string movie = bindSavestate ? GetMfn() : "";
      if (movie.size() > kStateMovieNameLength) movie.resize(kStateMovieNameLength);
      return StateDirectory() + "/" + State().FileBase + movie + "." + kSlotPrefix + n;
    }
    case kSideSnapshot:
      return DirectoryOf(kDirSnapshots, "snaps") + "/" + State().FileBase + "-" + n + "." + text;
    case kSideBattery:
      return DirectoryOf(kDirBattery, "sav") + "/" + State().FileBase + "." + text;
    case kSideCheats:
      return DirectoryOf(kDirCheats, "cheats") + "/" + State().FileBase + ".cht";
    case kSideDiskBios:
      return DirectoryOf(kDirDiskBios, "") + "/disksys.rom";
    case kSidePalette:
      return State().BaseDirectory + "/" + State().FileBase + ".pal";
    case kSideGenieRom:
      return State().BaseDirectory + "/gg.rom";
    case kSideIpsPatch:
      return VEKU_MakeIpsFilename(CurrentFileBase());
    case kSideSavedDisks:
      return DirectoryOf(kDirBattery, "sav") + "/" + State().FileBase + ".fds";
    case kSideNewMovie: {
      const std::string dir = DirectoryOf(kDirMovies, "movies");
      std::string name;
      for (int at = number;; ++at) {
        name = dir + "/" + State().FileBase + "-" + std::to_string(at) + ".fm2";
        if (!FileExists(name)) return name;
      }
    }
    case kSideMoviePattern:
      return DirectoryOf(kDirMovies, "movies") + "/*.???";
    case kSideStatePattern:
      return StateDirectory() + "/" + State().FileBase + "*." + kSlotPrefix + "?";
    case kSideBasePattern:
      return State().BaseDirectory + "/*.???";
    case kSideAutoState:
      return StateDirectory() + "/" + State().FileBase + GetMfn() + "-autosave" + n + "." +
             kStateExtension;
    default:
      return "";
  }
}

}  // namespace

void GetFileBase(const char* path) {
  const FileBaseInfo fbi = DetermineFileBase(path);
  State().FileBase = fbi.filebase;
  State().FileBaseDirectory = fbi.filebasedirectory;
}

FileBaseInfo CurrentFileBase() {
  return {State().FileBase, State().FileBaseDirectory, State().FileExt};
}

std::string GetMfn() {
  if (curMovieFilename[0] == '\0') return "";
  std::string mfn = ".";
  mfn += DetermineFileBase(curMovieFilename).filebase;
  return mfn;
}

std::string VEKU_MakeFName(int kind, int number, const char* text) {
  return mass_replace(BuildName(kind, number, text ? text : ""), "|", ".");
}

void VEKUI_SetBaseDirectory(const std::string& dir) { State().BaseDirectory = dir; }

void VEKUI_SetDirOverride(int which, const char* n) {
  if (which < 0 || which >= kDirOverrideCount) return;
  if (n) {
    State().odirs[which] = n;
  } else {
    State().odirs[which].reset();
  }
}

std::string VEKU_GetPath(int type) {
  switch (type) {
    case 1:
      return StateDirectory();
    case 10:
      return DirectoryOf(kDirMovies, "movies");
    case 16:
      return State().odirs[7].value_or("");
    case 17:
      return DirectoryOf(8, "tools");
    case 18:
      return State().odirs[0].value_or("");
    case 19:
      return DirectoryOf(10, "tools");
    case 20:
      return State().odirs[11].value_or("");
    case 21:
      return State().odirs[12].value_or("");
    case 22:
      return State().BaseDirectory + "/tools";
    default:
      return "";
  }
}

std::string VEKU_MakePath(int type, const char* filebase) {
  switch (type) {
    case 1:
      return StateDirectory() + "/" + filebase;
    case 10:
      return DirectoryOf(kDirMovies, "movies") + "/" + filebase;
    default:
      return "";
  }
}
