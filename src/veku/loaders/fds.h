// The Famicom Disk System loader, last in the game loader's chain, and its disk commands. Not
// built yet: no image is taken as a disk, and the commands find no disk to act on.
#ifndef VEKU_LOADERS_FDS_H_
#define VEKU_LOADERS_FDS_H_

struct VEKUFILE;

// 1 when the file is a disk image and the BIOS was found, else 0.
int FDSLoad(const char* name, VEKUFILE* fp);
// Insert or eject the selected side.
void VEKU_FDSInsert();
// Select the next side while the disk is out.
void VEKU_FDSSelect();

#endif  // VEKU_LOADERS_FDS_H_
