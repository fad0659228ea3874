/*
 * Gives memory buffers and stdio files one stream interface. The number functions assemble
 * little-endian bytes themselves and pass them through the stream's own fwrite and _fread, so the
 * stored form does not depend on the host's byte order. Short reads and failed writes set the
 * failed flag, which nothing here clears, so a caller can do a run of operations and check once. A
 * memory stream keeps its logical length, len, apart from the vector's size, which may be larger.
 */
#include "veku/utils/emufile.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "veku/utils/endian.h"

namespace {

// Formats into a string of exactly the needed length; empty on an encoding error.
std::string FormatV(const char* format, va_list ap) {
  // A va_list can be walked only once, so measuring uses a copy and leaves ap for the real pass.
  va_list measure;
  va_copy(measure, ap);
  const int needed = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (needed <= 0) return {};
  // One more byte for the terminator that vsnprintf writes; the resize below drops it again.
  std::string text(static_cast<size_t>(needed) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, ap);
  text.resize(static_cast<size_t>(needed));
  return text;
}

// Returns 1 or 0, not a byte count. After a short read *val keeps its old value, though the bytes
// that were there have been consumed.
template <typename T>
size_t ReadNumber(EMUFILE* stream, T* val) {
  std::array<uint8, sizeof(T)> bytes{};
  if (stream->_fread(bytes.data(), bytes.size()) != bytes.size()) return 0;
  uint64 v = 0;
  // Runs from the last byte to the first: 0x34 0x12 becomes 0x12, then 0x1234.
  for (size_t i = sizeof(T); i-- > 0;) v = (v << 8) | bytes[i];
  *val = static_cast<T>(v);
  return 1;
}

template <typename T>
void WriteNumber(EMUFILE* stream, T val) {
  std::array<uint8, sizeof(T)> bytes{};
  auto v = static_cast<uint64>(val);
  for (uint8& b : bytes) {
    // Stores the low byte first, so a 16-bit 0x1234 goes out as 0x34 0x12.
    b = static_cast<uint8>(v);
    v >>= 8;
  }
  stream->fwrite(bytes.data(), bytes.size());
}

}  // namespace

// ---- EMUFILE

void EMUFILE::write64le(uint64 val) { WriteNumber(this, val); }
void EMUFILE::write64le(uint64* val) { WriteNumber(this, *val); }
size_t EMUFILE::read64le(uint64* val) { return ReadNumber(this, val); }
// Gives 0 when the stream ends early; only the failed flag tells that from a stored 0. The other
// reads that return their value do the same.
uint64 EMUFILE::read64le() {
  uint64 v = 0;
  read64le(&v);
  return v;
}

void EMUFILE::write32le(uint32 val) { WriteNumber(this, val); }
void EMUFILE::write32le(uint32* val) { WriteNumber(this, *val); }
size_t EMUFILE::read32le(uint32* val) { return ReadNumber(this, val); }
// Read as unsigned and then converted, so four bytes of 0xFF give -1.
size_t EMUFILE::read32le(int32* val) {
  uint32 v = 0;
  if (!ReadNumber(this, &v)) return 0;
  *val = static_cast<int32>(v);
  return 1;
}
uint32 EMUFILE::read32le() {
  uint32 v = 0;
  read32le(&v);
  return v;
}

void EMUFILE::write16le(uint16 val) { WriteNumber(this, val); }
void EMUFILE::write16le(uint16* val) { WriteNumber(this, *val); }
size_t EMUFILE::read16le(uint16* val) { return ReadNumber(this, val); }
size_t EMUFILE::read16le(int16* val) {
  uint16 v = 0;
  if (!ReadNumber(this, &v)) return 0;
  *val = static_cast<int16>(v);
  return 1;
}
uint16 EMUFILE::read16le() {
  uint16 v = 0;
  read16le(&v);
  return v;
}

void EMUFILE::write8le(uint8 val) { fwrite(&val, 1); }
void EMUFILE::write8le(uint8* val) { fwrite(val, 1); }
size_t EMUFILE::read8le(uint8* val) { return _fread(val, 1); }
uint8 EMUFILE::read8le() {
  uint8 v = 0;
  read8le(&v);
  return v;
}

void EMUFILE::writedouble(double val) {
  uint64 bits;
  // Copies the bit pattern, not the numeric value, so a double comes back bit for bit.
  std::memcpy(&bits, &val, sizeof bits);
  write64le(bits);
}
void EMUFILE::writedouble(double* val) { writedouble(*val); }
size_t EMUFILE::readdouble(double* val) {
  uint64 bits;
  if (!read64le(&bits)) return 0;
  std::memcpy(val, &bits, sizeof bits);
  return 1;
}
double EMUFILE::readdouble() {
  double v = 0;
  readdouble(&v);
  return v;
}

// False means the file could not be opened, and buf is then unchanged. Otherwise buf is resized to
// the file's size, replacing what it held.
bool EMUFILE::readAllBytes(std::vector<uint8>* buf, const std::string& fname) {
  EMUFILE_FILE file(fname, "rb");
  if (!file.is_open()) return false;
  const int size = file.size();
  buf->resize(static_cast<size_t>(std::max(size, 0)));
  if (!buf->empty()) file._fread(buf->data(), buf->size());
  return true;
}

// ---- EMUFILE_MEMORY

EMUFILE_MEMORY::EMUFILE_MEMORY(std::vector<uint8>* underlying)
    : vec(underlying), ownvec(false), len(static_cast<int32>(underlying->size())) {}

// The count zero bytes are content from the start: they can be read, or filled through buf().
EMUFILE_MEMORY::EMUFILE_MEMORY(uint32 count)
    : vec(new std::vector<uint8>(count)), ownvec(true), len(static_cast<int32>(count)) {}

// Reserving sets capacity only; the stream starts empty.
EMUFILE_MEMORY::EMUFILE_MEMORY() : vec(new std::vector<uint8>()), ownvec(true) {
  vec->reserve(1024);
}

EMUFILE_MEMORY::EMUFILE_MEMORY(const void* src, int32 size)
    : vec(new std::vector<uint8>(static_cast<const uint8*>(src),
                                 static_cast<const uint8*>(src) + std::max(size, 0))),
      ownvec(true),
      len(std::max(size, 0)) {}

// A vector handed in by pointer stays the caller's and must outlive the stream.
EMUFILE_MEMORY::~EMUFILE_MEMORY() {
  if (ownvec) delete vec;
}

int EMUFILE_MEMORY::fprintf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = FormatV(format, ap);
  va_end(ap);
  fwrite(text.data(), text.size());
  return static_cast<int>(text.size());
}

int EMUFILE_MEMORY::fgetc() {
  if (pos >= len) {
    failed = true;
    return -1;
  }
  return (*vec)[pos++];
}

int EMUFILE_MEMORY::fputc(int c) {
  const auto byte = static_cast<uint8>(c);
  fwrite(&byte, 1);
  return 0;
}

// Writes to ptr in spite of the const. With 10 bytes and pos at 8, asking for 4 returns 2, moves
// pos to 10 and sets failed.
size_t EMUFILE_MEMORY::_fread(const void* ptr, size_t bytes) {
  // On an empty stream even a request for 0 bytes sets failed.
  if (len == 0) {
    failed = true;
    return 0;
  }
  // A seek may have put pos past len, which leaves nothing to read.
  const size_t left = pos < len ? static_cast<size_t>(len - pos) : 0;
  const size_t todo = std::min(bytes, left);
  auto* out = static_cast<uint8*>(const_cast<void*>(ptr));
  const uint8* in = vec->data() + pos;
  // The state stream reads mostly 1 to 8 bytes at a time; a loop beats a library call there.
  if (todo <= 4) {
    for (size_t i = 0; i < todo; ++i) out[i] = in[i];
  } else {
    std::memcpy(out, in, todo);
  }
  pos += static_cast<int32>(todo);
  if (todo < bytes) failed = true;
  return todo;
}

// Overwrites at pos and grows as needed. With len 10, writing 4 bytes at 8 makes len 12, while
// writing them at 2 leaves it at 10.
void EMUFILE_MEMORY::fwrite(const void* ptr, size_t bytes) {
  if (bytes == 0) return;
  const size_t end = static_cast<size_t>(pos) + bytes;
  if (vec->size() < end) vec->resize(end);
  std::memcpy(vec->data() + pos, ptr, bytes);
  pos = static_cast<int32>(end);
  len = std::max(len, pos);
}

int EMUFILE_MEMORY::fseek(int offset, int origin) {
  // Wider than the operands, so the sums below cannot overflow before the range check. A refused
  // seek leaves pos where it was.
  int64 target;
  switch (origin) {
    case SEEK_SET:
      target = offset;
      break;
    case SEEK_CUR:
      target = int64{pos} + offset;
      break;
    case SEEK_END:
      target = int64{len} + offset;
      break;
    default:
      assert(!"EMUFILE_MEMORY::fseek: unknown origin");
      std::abort();
  }
  if (target < 0 || target > std::numeric_limits<int32>::max()) return -1;
  pos = static_cast<int32>(target);
  // Seeking past the end adds zero bytes to the vector but leaves len alone; the gap becomes
  // content only when something is written after it. _fread and fwrite rely on the vector reaching
  // at least to pos.
  if (vec->size() < static_cast<size_t>(pos)) vec->resize(static_cast<size_t>(pos));
  return 0;
}

// Resizes the vector itself, so bytes past length are gone; a greater length adds zeros.
void EMUFILE_MEMORY::truncate(int32 length) {
  length = std::max(length, 0);
  vec->resize(static_cast<size_t>(length));
  len = length;
  pos = std::min(pos, len);
}

// Unlike truncate, this never shrinks the vector: only len changes, and bytes past it stay in
// memory.
void EMUFILE_MEMORY::trim(int32 length) {
  length = std::max(length, 0);
  if (vec->size() < static_cast<size_t>(length)) vec->resize(static_cast<size_t>(length));
  len = length;
  pos = std::min(pos, len);
}

uint8* EMUFILE_MEMORY::buf() {
  // An empty vector's data() may be null; one spare byte gives callers a real pointer while len
  // stays 0. A later write that grows the vector can invalidate that pointer.
  if (len == 0 && vec->empty()) vec->push_back(0);
  return vec->data();
}

// ---- EMUFILE_FILE

EMUFILE_FILE::EMUFILE_FILE(const std::string& fname, const char* mode) {
  open(fname.c_str(), mode);
}

EMUFILE_FILE::EMUFILE_FILE(const char* fname, const char* mode) { open(fname, mode); }

EMUFILE_FILE::~EMUFILE_FILE() {
  if (fp != nullptr) std::fclose(fp);
}

// Name and mode are kept because truncate has to open the file again.
void EMUFILE_FILE::open(const char* name, const char* openMode) {
  fname = name;
  std::snprintf(mode, sizeof mode, "%s", openMode);
  fp = std::fopen(name, openMode);
  if (fp == nullptr) failed = true;
}

// The caller owns the returned stream. Reading begins at the file's current position, so a full
// copy needs the file at its start. The bytes go straight into the buffer, which leaves the new
// stream's position alone.
EMUFILE* EMUFILE_FILE::memwrap() {
  const int total = size();
  auto* mem = new EMUFILE_MEMORY(static_cast<uint32>(std::max(total, 0)));
  if (total > 0) _fread(mem->buf(), static_cast<size_t>(total));
  return mem;
}

int EMUFILE_FILE::fprintf(const char* format, ...) {
  if (fp == nullptr) {
    failed = true;
    return -1;
  }
  va_list ap;
  va_start(ap, format);
  const int written = std::vfprintf(fp, format, ap);
  va_end(ap);
  return written;
}

int EMUFILE_FILE::fgetc() { return fp != nullptr ? std::fgetc(fp) : -1; }

int EMUFILE_FILE::fputc(int c) {
  if (fp == nullptr) {
    failed = true;
    return EOF;
  }
  return std::fputc(c, fp);
}

size_t EMUFILE_FILE::_fread(const void* ptr, size_t bytes) {
  const size_t got = fp != nullptr ? std::fread(const_cast<void*>(ptr), 1, bytes, fp) : 0;
  if (got < bytes) failed = true;
  return got;
}

void EMUFILE_FILE::fwrite(const void* ptr, size_t bytes) {
  // With no open file nothing is put, so any non-empty write sets failed.
  const size_t put = fp != nullptr ? std::fwrite(ptr, 1, bytes, fp) : 0;
  if (put < bytes) failed = true;
}

int EMUFILE_FILE::fseek(int offset, int origin) {
  return fp != nullptr ? std::fseek(fp, offset, origin) : -1;
}

int EMUFILE_FILE::ftell() { return fp != nullptr ? static_cast<int>(std::ftell(fp)) : -1; }

int EMUFILE_FILE::size() {
  if (fp == nullptr) return 0;
  // The position is remembered and restored, so asking for the size does not disturb reading or
  // writing.
  const long here = std::ftell(fp);
  std::fseek(fp, 0, SEEK_END);
  const long end = std::ftell(fp);
  std::fseek(fp, here, SEEK_SET);
  return static_cast<int>(end);
}

void EMUFILE_FILE::fflush() {
  if (fp != nullptr) std::fflush(fp);
}

void EMUFILE_FILE::truncate(int32 length) {
  if (fp == nullptr) return;
  // Buffered writes must reach the file before it is cut through its descriptor; flushed later,
  // they could lengthen it again.
  std::fflush(fp);
  if (ftruncate(fileno(fp), std::max(length, 0)) != 0) failed = true;
  std::fclose(fp);
  // Reopening with "w" would empty the file we have just cut; update mode keeps its bytes.
  std::string reopen = mode;
  if (!reopen.empty() && reopen[0] == 'w') {
    // "wb" becomes "rb+" and "w+b" becomes "r+b". Opened this way, the file stands at its start,
    // not where it was before the cut.
    reopen[0] = 'r';
    if (reopen.find('+') == std::string::npos) reopen += '+';
  }
  fp = std::fopen(fname.c_str(), reopen.c_str());
  // fp is null from here on, which the other methods check for.
  if (fp == nullptr) failed = true;
}
