// An opened cartridge image or side file: plain, out of a zip or gzip archive, or patched in
// memory by an IPS file that lies beside it.
#ifndef VEKU_LOADERS_FILE_H_
#define VEKU_LOADERS_FILE_H_

#include <string>

#include "veku/types.h"

class EMUFILE;

struct VEKUFILE {
  EMUFILE* stream = nullptr;  // owned
  std::string filename;       // the path opened on disk
  std::string logicalPath;    // the path the data is known under
  std::string archiveFilename;
  std::string fullFilename;
  int32 archiveCount = -1;
  int32 archiveIndex = -1;
  int32 size = 0;

  VEKUFILE() = default;
  ~VEKUFILE();
  VEKUFILE(const VEKUFILE&) = delete;
  VEKUFILE& operator=(const VEKUFILE&) = delete;
};

// Opens path (an archive path may name its member after a "|"); extensions, when given, is a
// null-terminated list of acceptable member extensions without the dot.
VEKUFILE* VEKU_fopen(const char* path, const char* ipsfn, const char* mode, char* ext,
                     int index = -1, const char** extensions = nullptr);
int VEKU_fclose(VEKUFILE* fp);
uint64 VEKU_fread(void* ptr, size_t size, size_t nmemb, VEKUFILE* fp);
uint64 VEKU_fwrite(void* ptr, size_t size, size_t nmemb, VEKUFILE* fp);
int VEKU_fseek(VEKUFILE* fp, long offset, int whence);
uint64 VEKU_ftell(VEKUFILE* fp);
int VEKU_fgetc(VEKUFILE* fp);
int VEKU_read16le(uint16* val, VEKUFILE* fp);
int VEKU_read32le(uint32* Bufo, VEKUFILE* fp);
uint64 VEKU_fgetsize(VEKUFILE* fp);
int VEKU_fisarchive(VEKUFILE* fp);
bool VEKU_isFileInArchive(const char* path);

#endif  // VEKU_LOADERS_FILE_H_
