// The core's byte streams over files and memory. Errors do not throw: a short read or write,
// a read at the end of memory or a failed open sets the failure flag, which only clear() resets.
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
  virtual ~EMUFILE() = default;

  // A stream in memory with this stream's bytes; the caller owns it.
  virtual EMUFILE* memwrap() = 0;
  virtual FILE* get_fp() = 0;
  virtual int fprintf(const char* format, ...) VEKU_PRINTF_FORMAT(2, 3) = 0;
  virtual int fgetc() = 0;
  virtual int fputc(int c) = 0;
  virtual size_t _fread(const void* ptr, size_t bytes) = 0;
  virtual void fwrite(const void* ptr, size_t bytes) = 0;
  virtual int fseek(int offset, int origin) = 0;
  virtual int ftell() = 0;
  virtual int size() = 0;
  virtual void fflush() = 0;
  virtual void truncate(int32 length) = 0;

  bool fail() const { return failed; }
  void unfail() { failed = false; }

  size_t fread(const void* ptr, size_t bytes) { return _fread(ptr, bytes); }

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
  void writedouble(double val);
  void writedouble(double* val);
  size_t readdouble(double* val);
  double readdouble();

  static bool readAllBytes(std::vector<uint8>* buf, const std::string& fname);

 protected:
  bool failed = false;
};

class EMUFILE_MEMORY : public EMUFILE {
 public:
  // Over a vector the caller keeps.
  explicit EMUFILE_MEMORY(std::vector<uint8>* underlying);
  // Over a vector of the stream's own, preallocated.
  explicit EMUFILE_MEMORY(uint32 preallocate);
  EMUFILE_MEMORY();
  // Over a copy of the given bytes.
  EMUFILE_MEMORY(const void* src, int32 size);
  ~EMUFILE_MEMORY() override;

  EMUFILE* memwrap() override;
  FILE* get_fp() override { return nullptr; }
  int fprintf(const char* format, ...) override VEKU_PRINTF_FORMAT(2, 3);
  int fgetc() override;
  int fputc(int c) override;
  size_t _fread(const void* ptr, size_t bytes) override;
  void fwrite(const void* ptr, size_t bytes) override;
  int fseek(int offset, int origin) override;
  int ftell() override { return pos; }
  int size() override { return len; }
  void fflush() override {}
  void truncate(int32 length) override;

  // The length becomes the given value; the position is pulled back to it when beyond.
  void trim(int32 length);
  std::vector<uint8>* get_vec() const { return vec; }
  uint8* buf();

 private:
  std::vector<uint8>* vec;
  bool ownvec;
  int32 pos = 0;
  int32 len = 0;
};

class EMUFILE_FILE : public EMUFILE {
 public:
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
  void truncate(int32 length) override;

  bool is_open() const { return fp != nullptr; }

 private:
  void open(const char* fname, const char* mode);

  FILE* fp = nullptr;
  std::string fname;
  char mode[16] = {};
};

#endif  // VEKU_UTILS_EMUFILE_H_
