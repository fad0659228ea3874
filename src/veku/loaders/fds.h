// The Famicom Disk System loader, last in the game loader's chain, and its disk commands.
//
// A disk image holds one to eight sides of 65500 bytes, with a 16-byte header ("FDS", 0x1A, the
// side count) or without one. The adapter's BIOS is the user's own 8 KiB file, disksys.rom in the
// base directory; sides the game wrote to are kept in sav/<game>.fds, read back in place of the
// image's sides at the next load. The game's MD5 is always that of the image's sides.
#ifndef VEKU_LOADERS_FDS_H_
#define VEKU_LOADERS_FDS_H_

struct VEKUFILE;

inline constexpr int kDiskSideSize = 65500;
inline constexpr int kMaxDiskSides = 8;

// Set while a disk-system game is loaded.
extern bool isFDS;

// 1 when the file is a disk image and the BIOS was found, else 0.
int FDSLoad(const char* name, VEKUFILE* fp);
// The loaded game's answer to the game-interface commands: power and close.
void FDSGI(int h);
// Insert or eject the selected side.
void VEKU_FDSInsert();
// Select the next side while the disk is out.
void VEKU_FDSSelect();

#endif  // VEKU_LOADERS_FDS_H_
