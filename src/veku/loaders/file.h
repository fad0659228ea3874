// An opened cartridge image or side file: plain, out of a zip or gzip archive, or patched in
// memory by an IPS file that lies beside it.
//
// Zip members, gzip files and patched files are held whole in memory; other plain files are
// read from disk. A zip member or gzip file that is cut short, garbled or larger than any image
// fails the open; an IPS patch never does.
#ifndef VEKU_LOADERS_FILE_H_
#define VEKU_LOADERS_FILE_H_

#include <cstddef>
#include <cstdio>
#include <string>

#include "veku/types.h"

class EMUFILE;

struct VEKUFILE {
  EMUFILE* stream = nullptr;    // owned
  std::string filename;         // the path opened on disk (for a member, the archive's path)
  std::string logicalPath;      // the path the data is known under; names the default patch
  std::string archiveFilename;  // set only when the driver opened the file out of an archive
  std::string fullFilename;
  int32 archiveCount = -1;  // members of a driver-handled archive; -1 otherwise
  int32 archiveIndex = -1;
  int32 size = 0;  // bytes of data

  VEKUFILE() = default;
  ~VEKUFILE();
  VEKUFILE(const VEKUFILE&) = delete;
  VEKUFILE& operator=(const VEKUFILE&) = delete;
};

// Opens path for reading; "archive|member" opens the archive. Mode must be "rb" ("wb" opens
// nothing and yields null; anything else is reported). Without ipsfn the patch tried is
// VEKU_MakeIpsFilename of the logical path (roms/game.nes: roms//game.nes.ips). extensions, when
// given, is a null-terminated list of member extensions (without the dot) for the driver's
// archive route. ext is not used. The caller owns the result and releases it with VEKU_fclose.
VEKUFILE* VEKU_fopen(const char* path, const char* ipsfn, const char* mode, char* ext,
                     int index = -1, const char** extensions = nullptr);
// Frees the file and its stream; null is accepted. Returns 1.
int VEKU_fclose(VEKUFILE* fp);
// Returns the number of bytes read (not elements).
uint64 VEKU_fread(void* ptr, size_t size, size_t nmemb, VEKUFILE* fp);
// Returns nmemb.
uint64 VEKU_fwrite(const void* ptr, size_t size, size_t nmemb, VEKUFILE* fp);
// whence as for fseek; returns the new position.
int VEKU_fseek(VEKUFILE* fp, int64 offset, int whence);
uint64 VEKU_ftell(VEKUFILE* fp);
// A byte 0-255, or -1 at the end.
int VEKU_fgetc(VEKUFILE* fp);
// 1 when every byte came, else 0 and the target unchanged.
int VEKU_read16le(uint16* val, VEKUFILE* fp);
int VEKU_read32le(uint32* Bufo, VEKUFILE* fp);
int64 VEKU_fgetsize(VEKUFILE* fp);
// 1 when the file came out of a driver-handled archive.
int VEKU_fisarchive(VEKUFILE* fp);
bool VEKU_isFileInArchive(const char* path);

// With a "|": the archive before it, the member after it, and the archive to open. Without:
// no archive, and the path as both member and file to open.
void VEKU_SplitArchiveFilename(const std::string& src, std::string& archive, std::string& file,
                               std::string& fileToOpen);

// Applies the IPS patch ips (may be null: nothing happens) to fp, moving its data into memory,
// and closes ips.
void ApplyIPS(FILE* ips, VEKUFILE* fp);

#endif  // VEKU_LOADERS_FILE_H_
