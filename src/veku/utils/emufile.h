// The core's byte streams over files and memory. Errors do not throw: a short read or write,
// a read at the end of memory or a failed open sets the failure flag, which only unfail()
// clears. Numbers in the core's own formats are little-endian whatever the host.
#ifndef VEKU_UTILS_EMUFILE_H_
#define VEKU_UTILS_EMUFILE_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "veku/types.h"

class EMUFILE {
 public:
  EMUFILE() = default;
  EMUFILE(const EMUFILE&) = delete;
  EMUFILE& operator=(const EMUFILE&) = delete;
  virtual ~EMUFILE() = default;

  // A stream in memory with this stream's bytes from the current position on. A memory stream
  // returns itself; any other stream returns a new one that the caller owns.
  virtual EMUFILE* memwrap() = 0;
  // The runtime library's file handle under the stream, or null (memory, or a failed open).
  virtual FILE* get_fp() = 0;
  virtual int fprintf(const char* format, ...) VEKU_PRINTF_FORMAT(2, 3) = 0;
  // The next byte 0-255, or -1.
  virtual int fgetc() = 0;
  virtual int fputc(int c) = 0;
  // Returns the number of bytes read; fewer than asked sets the failure flag.
  virtual size_t _fread(const void* ptr, size_t bytes) = 0;
  virtual void fwrite(const void* ptr, size_t bytes) = 0;
  // origin: SEEK_SET, SEEK_CUR or SEEK_END.
  virtual int fseek(int offset, int origin) = 0;
  virtual int ftell() = 0;
  virtual int size() = 0;
  virtual void fflush() = 0;
  virtual void truncate(int32 length) = 0;

  bool fail() const { return failed; }
  void unfail() { failed = false; }

  size_t fread(const void* ptr, size_t bytes) { return _fread(ptr, bytes); }

  // The readers taking a pointer store only when every byte came, and then return 1 (read8le:
  // the number of bytes read); otherwise they return 0 and leave the target alone. The readers
  // returning a value give 0 after a short read.
  void write64le(uint64 val);
  void write64le(uint64* val);
  size_t read64le(uint64* val);
  uint64 read64le();
  void write32le(uint32 val);
  void write32le(uint32* val);
  size_t read32le(uint32* val);
  size_t read32le(int32* val);
  uint32 read32le();
  void write16le(uint16 val);
  void write16le(uint16* val);
  size_t read16le(uint16* val);
  size_t read16le(int16* val);
  uint16 read16le();
  void write8le(uint8 val);
  void write8le(uint8* val);
  size_t read8le(uint8* val);
  uint8 read8le();
  // The double's 64-bit pattern, as write64le.
  void writedouble(double val);
  void writedouble(double* val);
  size_t readdouble(double* val);
  double readdouble();

  // Reads the whole named file into *buf; false when it cannot be opened. An empty file gives
  // an empty vector and true.
  static bool readAllBytes(std::vector<uint8>* buf, const std::string& fname);

 protected:
  bool failed = false;
};

class EMUFILE_MEMORY : public EMUFILE {
 public:
  // Over a vector the caller keeps: position 0, length the vector's size. Writes grow it.
  explicit EMUFILE_MEMORY(std::vector<uint8>* underlying);
  // Owns a vector of count zero bytes; the length is count.
  explicit EMUFILE_MEMORY(uint32 count);
  // Owns an empty vector with room for 1024 bytes.
  EMUFILE_MEMORY();
  // Owns a copy of the given bytes.
  EMUFILE_MEMORY(const void* src, int32 size);
  ~EMUFILE_MEMORY() override;

  EMUFILE* memwrap() override { return this; }
  FILE* get_fp() override { return nullptr; }
  int fprintf(const char* format, ...) override VEKU_PRINTF_FORMAT(2, 3);
  int fgetc() override;
  int fputc(int c) override;
  size_t _fread(const void* ptr, size_t bytes) override;
  void fwrite(const void* ptr, size_t bytes) override;
  // A seek past the end grows the vector with zero bytes but not the length. A seek to a
  // negative position is refused: -1, position unchanged.
  int fseek(int offset, int origin) override;
  int ftell() override { return pos; }
  int size() override { return len; }
  void fflush() override {}
  // Cuts or zero-extends the vector to length; the position is pulled back when beyond.
  void truncate(int32 length) override;

  // Sets the length only (the vector keeps its bytes and is never shorter than the length);
  // the position is pulled back when beyond.
  void trim(int32 length);
  std::vector<uint8>* get_vec() const { return vec; }
  // The first byte; an empty stream first gets one zero byte in its vector (the length stays 0).
  uint8* buf();

 private:
  std::vector<uint8>* vec;
  bool ownvec;
  int32 pos = 0;
  int32 len = 0;
};

class EMUFILE_FILE : public EMUFILE {
 public:
  // Opens at once; test get_fp() or fail() afterwards. A stream that failed to open reads and
  // writes nothing and reports failure from every operation.
  EMUFILE_FILE(const std::string& fname, const char* mode);
  EMUFILE_FILE(const char* fname, const char* mode);
  ~EMUFILE_FILE() override;

  EMUFILE* memwrap() override;
  FILE* get_fp() override { return fp; }
  int fprintf(const char* format, ...) override VEKU_PRINTF_FORMAT(2, 3);
  int fgetc() override;
  int fputc(int c) override;
  size_t _fread(const void* ptr, size_t bytes) override;
  void fwrite(const void* ptr, size_t bytes) override;
  int fseek(int offset, int origin) override;
  int ftell() override;
  int size() override;
  void fflush() override;
  // Cuts the file to length bytes and reopens it in the same mode, except that a mode which
  // empties the file on opening ("w...") reopens for update instead, so the cut bytes stay.
  void truncate(int32 length) override;

  bool is_open() const { return fp != nullptr; }

 private:
  void open(const char* fname, const char* mode);

  FILE* fp = nullptr;
  std::string fname;
  char mode[16] = {};  // at most 15 characters of the mode given to open
};

#endif  // VEKU_UTILS_EMUFILE_H_
