// The parts of an image path that side-file names are built from. Kept apart from the names of
// the loaded game, which also depend on the movie system.
#include <string>

#include "veku/utils/side_files.h"
#include "veku/utils/xstring.h"

FileBaseInfo DetermineFileBase(const char* path) {
  std::string drive, dir, name, ext;
  splitpath(path, &drive, &dir, &name, &ext);
  return {name, drive + (dir.empty() ? "." : dir), ext};
}

std::string VEKU_MakeIpsFilename(const FileBaseInfo& fbi) {
  return fbi.filebasedirectory + "/" + fbi.filebase + fbi.ext + ".ips";
}
