// Opening cartridge images: the driver's archives, zip members, gzip files and plain files, each
// optionally patched by an IPS file.
#include "veku/loaders/file.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "veku/console/message.h"
#include "veku/drivers/driver.h"
#include "veku/utils/emufile.h"
#include "veku/utils/side_files.h"
#include "veku/utils/xstring.h"

namespace {

// Far beyond any cartridge, disk or music image. A zip member or gzip file that claims or
// inflates to more is taken as garbage rather than held in memory.
constexpr uint32 kMaxImageBytes = 64u << 20;

// Member names of the image formats that a zip may hold.
constexpr std::array<std::string_view, 6> kImageExtensions = {".nes", ".fds", ".nsf",
                                                              ".unf", ".nez", ".unif"};

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The outcome of one archive route: not this kind of file (try the next route), a member that
// cannot be read whole (the open fails), or the data.
enum class Route { kNotTaken, kFailed, kRead };

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - suffix.size(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

bool IsImageMemberName(std::string_view name) {
  return std::any_of(kImageExtensions.begin(), kImageExtensions.end(),
                     [name](std::string_view ext) { return EndsWithNoCase(name, ext); });
}

// The zip reader opens its file through the driver, like every other file of the core.
voidpf ZCALLBACK OpenZipThroughDriver(voidpf /*opaque*/, const char* filename, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  return VEKUD_UTF8fopen(filename, "rb");
}

struct ZipCloser {
  void operator()(unzFile zip) const { unzClose(zip); }
};

// Moves to the first member whose name has an image extension.
bool FindImageMember(unzFile zip) {
  if (unzGoToFirstFile(zip) != UNZ_OK) return false;
  do {
    unz_file_info info;
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      return false;
    }
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                              nullptr, 0) != UNZ_OK) {
      return false;
    }
    if (IsImageMemberName(name)) return true;
  } while (unzGoToNextFile(zip) == UNZ_OK);
  return false;
}

// A zip without an image member is not taken as a zip: it opens as a plain file.
Route ReadZipImage(const std::string& path, std::vector<uint8>* data) {
  zlib_filefunc_def io;
  fill_fopen_filefunc(&io);
  io.zopen_file = OpenZipThroughDriver;
  const std::unique_ptr<void, ZipCloser> zip(unzOpen2(path.c_str(), &io));
  if (!zip || !FindImageMember(zip.get())) return Route::kNotTaken;

  // From here on the zip holds an image, and a member that cannot be read whole is garbage.
  unz_file_info info;
  if (unzGetCurrentFileInfo(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
      info.uncompressed_size > kMaxImageBytes || unzOpenCurrentFile(zip.get()) != UNZ_OK) {
    return Route::kFailed;
  }
  data->assign(info.uncompressed_size, 0);
  const int read = data->empty() ? 0
                                 : unzReadCurrentFile(zip.get(), data->data(),
                                                      static_cast<unsigned>(data->size()));
  // Closing after the whole member was read checks its CRC.
  const int closed = unzCloseCurrentFile(zip.get());
  if (read != static_cast<int>(data->size()) || closed != UNZ_OK) return Route::kFailed;
  return Route::kRead;
}

struct GzCloser {
  void operator()(gzFile gz) const { gzclose(gz); }
};

// probe is the file already open: its first three bytes tell whether zlib should try it.
Route ReadGzipImage(const std::string& path, EMUFILE* probe, std::vector<uint8>* data) {
  uint8 magic[3] = {};
  const size_t got = probe->_fread(magic, sizeof magic);
  probe->fseek(0, SEEK_SET);
  probe->unfail();
  if (got != sizeof magic || magic[0] != 0x1F || magic[1] != 0x8B || magic[2] != 0x08) {
    return Route::kNotTaken;
  }
  const std::unique_ptr<gzFile_s, GzCloser> gz(gzopen(path.c_str(), "rb"));
  if (!gz) return Route::kNotTaken;

  data->clear();
  std::array<uint8, 1 << 16> chunk;
  for (;;) {
    const int n = gzread(gz.get(), chunk.data(), static_cast<unsigned>(chunk.size()));
    if (n < 0) return Route::kFailed;
    if (n == 0) break;
    if (data->size() + n > kMaxImageBytes) return Route::kFailed;
    data->insert(data->end(), chunk.begin(), chunk.begin() + n);
  }
  // A stream cut short or failing its check ends the reads like a proper end; only the error
  // state tells them apart.
  int error = Z_OK;
  gzerror(gz.get(), &error);
  return error == Z_OK ? Route::kRead : Route::kFailed;
}

VEKUFILE* MakeRecord(EMUFILE* stream, const std::string& name, int32 size) {
  auto* file = new VEKUFILE;
  file->stream = stream;
  file->filename = name;
  file->logicalPath = name;
  file->fullFilename = name;
  file->archiveIndex = -1;
  file->size = size;
  return file;
}

// The driver's route through an archive it recognised.
VEKUFILE* OpenFromDriverArchive(ArchiveScanRecord& scan, std::string& fileToOpen,
                                std::string& archive, std::string& member, int index) {
  VEKUFILE* file;
  if (member.empty()) {
    file = index != -1 ? VEKUD_OpenArchiveIndex(scan, fileToOpen, index)
                       : VEKUD_OpenArchive(scan, fileToOpen, nullptr);
  } else {
    file = VEKUD_OpenArchive(scan, archive, &member);
  }
  if (file) {
    file->logicalPath = DetermineFileBase(fileToOpen.c_str()).filebasedirectory + file->filename;
  }
  return file;
}

// The built-in route: a zip member, a gzip file or the plain file.
VEKUFILE* OpenBuiltIn(const std::string& fileToOpen, const char* mode) {
  std::unique_ptr<EMUFILE_FILE> plain(VEKUD_UTF8_fstream(fileToOpen.c_str(), mode));
  if (!plain || !plain->get_fp()) return nullptr;

  std::vector<uint8> data;
  Route route = ReadZipImage(fileToOpen, &data);
  if (route == Route::kNotTaken) route = ReadGzipImage(fileToOpen, plain.get(), &data);
  if (route == Route::kFailed) return nullptr;
  if (route == Route::kRead) {
    auto* memory = new EMUFILE_MEMORY(data.data(), static_cast<int32>(data.size()));
    return MakeRecord(memory, fileToOpen, static_cast<int32>(data.size()));
  }

  VEKUFILE* file = MakeRecord(plain.release(), fileToOpen, 0);
  VEKU_fseek(file, 0, SEEK_END);
  file->size = static_cast<int32>(VEKU_ftell(file));
  VEKU_fseek(file, 0, SEEK_SET);
  return file;
}

// Reads an IPS patch record by record from a runtime-library file.
class IpsReader {
 public:
  explicit IpsReader(FILE* f) : f_(f) {}

  bool Read(void* out, size_t n) { return std::fread(out, 1, n, f_) == n; }

  bool ReadBigEndian(uint32* value, int bytes) {
    std::array<uint8, 3> b;
    if (!Read(b.data(), bytes)) return false;
    *value = 0;
    for (int i = 0; i < bytes; ++i) *value = *value << 8 | b[i];
    return true;
  }

 private:
  FILE* f_;
};

// One record, read whole before anything is applied: a record cut short by the end of the
// patch is not applied at all.
struct IpsRecord {
  uint32 offset = 0;
  bool run = false;
  uint32 run_count = 0;
  uint8 run_byte = 0;
  std::vector<uint8> bytes;
};

enum class IpsStep { kRecord, kEnd, kCutShort };

IpsStep ReadIpsRecord(IpsReader& ips, IpsRecord* record) {
  std::array<uint8, 3> head;
  if (!ips.Read(head.data(), head.size())) return IpsStep::kCutShort;
  if (std::memcmp(head.data(), "EOF", 3) == 0) return IpsStep::kEnd;
  record->offset = uint32{head[0]} << 16 | uint32{head[1]} << 8 | head[2];
  uint32 length;
  if (!ips.ReadBigEndian(&length, 2)) return IpsStep::kCutShort;
  record->run = length == 0;
  if (record->run) {
    if (!ips.ReadBigEndian(&record->run_count, 2) || !ips.Read(&record->run_byte, 1)) {
      return IpsStep::kCutShort;
    }
    record->bytes.clear();
  } else {
    record->bytes.resize(length);
    if (!ips.Read(record->bytes.data(), length)) return IpsStep::kCutShort;
  }
  return IpsStep::kRecord;
}

// Applies the records to data; returns the number applied.
int ApplyIpsRecords(IpsReader& ips, std::vector<uint8>& data) {
  int applied = 0;
  IpsRecord record;
  for (;;) {
    switch (ReadIpsRecord(ips, &record)) {
      case IpsStep::kCutShort:
        VEKU_printf(" Hard IPS end!\n");
        return applied;
      case IpsStep::kEnd:
        VEKU_printf(" IPS EOF:  Did %d patches\n\n", applied);
        return applied;
      case IpsStep::kRecord:
        break;
    }
    const size_t count = record.run ? record.run_count : record.bytes.size();
    const size_t end = size_t{record.offset} + count;
    if (end > data.size()) {
      try {
        data.resize(end, 0);
      } catch (const std::bad_alloc&) {
        VEKU_printf(
            "  Oops.  IPS patch %d(type %s) goes beyond end of file.  Could not allocate "
            "memory.\n",
            applied, record.run ? "RLE" : "normal");
        return applied;
      }
    }
    if (record.run) {
      std::fill_n(data.begin() + record.offset, count, record.run_byte);
    } else {
      std::copy(record.bytes.begin(), record.bytes.end(), data.begin() + record.offset);
    }
    ++applied;
  }
}

}  // namespace

VEKUFILE::~VEKUFILE() { delete stream; }

void VEKUARCHIVEFILEINFO::FilterByExtension(const char** ext) {
  if (!ext) return;
  std::erase_if(*this, [ext](const VEKUARCHIVEFILEINFO_ITEM& item) {
    const std::string member_ext = getExtension(item.name.c_str());
    for (const char** e = ext; *e; ++e) {
      if (member_ext == *e) return false;
    }
    return true;
  });
}

void VEKU_SplitArchiveFilename(const std::string& src, std::string& archive, std::string& file,
                               std::string& fileToOpen) {
  const size_t bar = src.find('|');
  if (bar == std::string::npos) {
    archive.clear();
    file = src;
    fileToOpen = src;
  } else {
    archive = src.substr(0, bar);
    file = src.substr(bar + 1);
    fileToOpen = archive;
  }
}

void ApplyIPS(FILE* ips, VEKUFILE* fp) {
  if (!ips) return;
  const FilePtr patch(ips);

  // The data moves into memory whatever the patch holds.
  std::vector<uint8> data(std::max(fp->size, 0));
  fp->stream->fseek(0, SEEK_SET);
  const size_t got = data.empty() ? 0 : fp->stream->_fread(data.data(), data.size());
  data.resize(got);

  VEKU_printf(" Applying IPS...\n");
  IpsReader reader(ips);
  std::array<char, 5> header;
  if (reader.Read(header.data(), header.size()) &&
      std::memcmp(header.data(), "PATCH", header.size()) == 0) {
    ApplyIpsRecords(reader, data);
  }

  delete fp->stream;
  fp->stream = new EMUFILE_MEMORY(data.data(), static_cast<int32>(data.size()));
  fp->stream->fseek(0, SEEK_SET);
  fp->size = fp->stream->size();
}

VEKUFILE* VEKU_fopen(const char* path, const char* ipsfn, const char* mode, char* /*ext*/,
                     int index, const char** extensions) {
  const std::string_view open_mode(mode ? mode : "");
  if (open_mode != "rb" && open_mode != "wb") {
    VEKU_PrintError("invalid file open mode specified (only wb and rb are supported)");
    return nullptr;
  }
  // Nothing is ever opened for writing here.
  if (open_mode == "wb") return nullptr;

  std::string archive, member, fileToOpen;
  VEKU_SplitArchiveFilename(path, archive, member, fileToOpen);

  FilePtr ips;
  if (ipsfn) ips.reset(VEKUD_UTF8fopen(ipsfn, "rb"));

  ArchiveScanRecord scan = VEKUD_ScanArchive(fileToOpen);
  scan.files.FilterByExtension(extensions);
  VEKUFILE* file = scan.isArchive()
                       ? OpenFromDriverArchive(scan, fileToOpen, archive, member, index)
                       : OpenBuiltIn(fileToOpen, mode);
  if (!file) return nullptr;

  if (!ipsfn) {
    const std::string name = VEKU_MakeIpsFilename(DetermineFileBase(file->logicalPath.c_str()));
    ips.reset(VEKUD_UTF8fopen(name.c_str(), "rb"));
  }
  ApplyIPS(ips.release(), file);
  return file;
}

int VEKU_fclose(VEKUFILE* fp) {
  delete fp;
  return 1;
}

uint64 VEKU_fread(void* ptr, size_t size, size_t nmemb, VEKUFILE* fp) {
  return fp->stream->_fread(ptr, size * nmemb);
}

uint64 VEKU_fwrite(const void* ptr, size_t size, size_t nmemb, VEKUFILE* fp) {
  fp->stream->fwrite(ptr, size * nmemb);
  return nmemb;
}

int VEKU_fseek(VEKUFILE* fp, int64 offset, int whence) {
  fp->stream->fseek(static_cast<int>(offset), whence);
  return static_cast<int>(VEKU_ftell(fp));
}

uint64 VEKU_ftell(VEKUFILE* fp) { return static_cast<uint64>(fp->stream->ftell()); }

int VEKU_fgetc(VEKUFILE* fp) { return fp->stream->fgetc(); }

int VEKU_read16le(uint16* val, VEKUFILE* fp) { return static_cast<int>(fp->stream->read16le(val)); }

int VEKU_read32le(uint32* Bufo, VEKUFILE* fp) {
  return static_cast<int>(fp->stream->read32le(Bufo));
}

int64 VEKU_fgetsize(VEKUFILE* fp) { return fp->size; }

int VEKU_fisarchive(VEKUFILE* fp) { return fp->archiveCount > 0 ? 1 : 0; }

bool VEKU_isFileInArchive(const char* path) {
  VEKUFILE* file = VEKU_fopen(path, nullptr, "rb", nullptr, 0, nullptr);
  if (!file) return false;
  const bool inArchive = file->archiveCount > 0;
  VEKU_fclose(file);
  return inArchive;
}
