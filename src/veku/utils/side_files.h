// Names of the files the core keeps beside a game (battery RAM, cheats, palette, saved disk
// sides, disk-system BIOS, snapshots, movies, saved states, IPS patch), built from the base name
// of the loaded image and a base directory with optional per-kind directory overrides.
//
// The base directory starts empty, so names built from it start with "/" (the battery RAM of
// roms/game.nes is /sav/game.sav). Every "|" of a built name becomes ".".
#ifndef VEKU_UTILS_SIDE_FILES_H_
#define VEKU_UTILS_SIDE_FILES_H_

#include <string>

// The parts of a path.
struct FileBaseInfo {
  std::string filebase;           // name without directory and extension
  std::string filebasedirectory;  // drive and directory with its final separator, or "."
  std::string ext;                // from the last "." of the name on, or empty
};

// Kinds of VEKU_MakeFName.
enum SideFileKind : int {
  kSideState = 1,          // saved state of slot `number`
  kSideSnapshot = 2,       // snapshot `number`, extension `text`
  kSideBattery = 3,        // battery-backed RAM, extension `text`
  kSideCheats = 4,         // cheat list
  kSideDiskBios = 5,       // disk-system BIOS
  kSidePalette = 6,        // palette
  kSideGenieRom = 7,       // Game Genie ROM
  kSideIpsPatch = 8,       // IPS patch of the loaded image
  kSideSavedDisks = 9,     // changed disk sides
  kSideNewMovie = 10,      // the first movie name from `number` on that does not exist yet
  kSideMoviePattern = 12,  // search pattern of the movies
  kSideStatePattern = 13,  // search pattern of the saved states
  kSideBasePattern = 14,   // search pattern in the base directory
  kSideAutoState = 15,     // automatic saved state `number`
};

// Directory overrides that the name builder consults (VEKUI_SetDirOverride takes 0 to 12).
enum SideDirOverride : int {
  kDirBattery = 1,  // battery RAM and saved disk sides
  kDirStates = 2,
  kDirDiskBios = 3,
  kDirSnapshots = 4,
  kDirCheats = 5,
  kDirMovies = 6,
  kDirOverrideCount = 13,
};

FileBaseInfo DetermineFileBase(const char* path);
// Records the base name and directory of path as those of the loaded game.
void GetFileBase(const char* path);
FileBaseInfo CurrentFileBase();
// directory + "/" + base + extension + ".ips"
std::string VEKU_MakeIpsFilename(const FileBaseInfo& fbi);
// "." and the base name of the core movie now open, or empty.
std::string GetMfn();
// The name of a side file of the loaded game; empty for an unknown kind. text may be null.
std::string VEKU_MakeFName(int kind, int number, const char* text);

void VEKUI_SetBaseDirectory(const std::string& dir);
// Sets (or with null clears) one override; indices outside 0-12 are ignored.
void VEKUI_SetDirOverride(int which, const char* n);
// The directory of a kind (1 states, 10 movies, 16-22 tools), or empty.
std::string VEKU_GetPath(int type);
// A file in the directory of kind 1 (states) or 10 (movies), or empty for any other kind.
std::string VEKU_MakePath(int type, const char* filebase);

#endif  // VEKU_UTILS_SIDE_FILES_H_
