/*
 * Turns integers into arrays with the lowest byte first and back, using shifts alone, so the
 * host's layout never enters the result. Encode and Decode do the conversion; the WriteTo and
 * ReadFrom overloads join them to one kind of stream each, and most public functions only choose
 * the integer width and the stream.
 */
#include "veku/utils/endian.h"

#include <array>
#include <cstring>
#include <istream>
#include <ostream>
#include <utility>

#include "veku/utils/emufile.h"

namespace {

// Each pass keeps the low byte and shifts the next one down: the 16-bit 0x1234 becomes 34 12. A
// uint8 is promoted to int before the shift by 8, so that width works too.
template <typename T>
std::array<uint8, sizeof(T)> Encode(T v) {
  std::array<uint8, sizeof(T)> bytes{};
  for (uint8& b : bytes) {
    b = static_cast<uint8>(v);
    v = static_cast<T>(v >> 8);
  }
  return bytes;
}

// Runs from the last byte to the first, so that in[0] ends up lowest: 34 12 gives 0x12, then
// 0x1234. The caller must supply sizeof(T) readable bytes.
template <typename T>
T Decode(const uint8* in) {
  T v = 0;
  for (size_t i = sizeof(T); i-- > 0;) v = static_cast<T>((v << 8) | in[i]);
  return v;
}

template <typename T>
int WriteTo(T v, EMUFILE* e) {
  const auto bytes = Encode(v);
  e->fwrite(bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

template <typename T>
int ReadFrom(T* v, EMUFILE* e) {
  // Collecting the bytes here first is what keeps a short read from half-overwriting *v.
  std::array<uint8, sizeof(T)> bytes{};
  if (e->_fread(bytes.data(), bytes.size()) != bytes.size()) return 0;
  *v = Decode<T>(bytes.data());
  return 1;
}

template <typename T>
int WriteTo(T v, std::ostream* s) {
  const auto bytes = Encode(v);
  s->write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return static_cast<int>(bytes.size());
}

template <typename T>
int ReadFrom(T* v, std::istream* s) {
  std::array<uint8, sizeof(T)> bytes{};
  s->read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  // gcount tells how many bytes the read just made delivered. A short read also sets the stream's
  // own fail state, so later reads deliver nothing until the caller clears it.
  if (static_cast<size_t>(s->gcount()) != bytes.size()) return 0;
  *v = Decode<T>(bytes.data());
  return 1;
}

template <typename T>
int WriteTo(T v, FILE* f) {
  const auto bytes = Encode(v);
  // An element size of 1 makes the result a byte count, so a partial write is noticed; some bytes
  // may have gone out even when this returns 0.
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size()
             ? static_cast<int>(bytes.size())
             : 0;
}

}  // namespace

void VEKU_en32lsb(uint8* out, uint32 v) { std::memcpy(out, Encode(v).data(), 4); }
void VEKU_en16lsb(uint8* out, uint16 v) { std::memcpy(out, Encode(v).data(), 2); }
uint64 VEKU_de64lsb(const uint8* in) { return Decode<uint64>(in); }
uint32 VEKU_de32lsb(const uint8* in) { return Decode<uint32>(in); }
uint16 VEKU_de16lsb(const uint8* in) { return Decode<uint16>(in); }

int write16le(uint16 v, FILE* f) { return WriteTo(v, f); }
int write32le(uint32 v, FILE* f) { return WriteTo(v, f); }

int read32le(uint32* v, FILE* f) {
  std::array<uint8, 4> bytes{};
  if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) return 0;
  *v = Decode<uint32>(bytes.data());
  return 1;
}

int read16le(char* d, FILE* f) {
  std::array<uint8, 2> bytes{};
  for (uint8& b : bytes) {
    const int c = std::fgetc(f);
    // When the second byte is missing, the first has already been consumed from the file, but d is
    // still untouched.
    if (c == EOF) return 0;
    b = static_cast<uint8>(c);
  }
  const uint16 v = Decode<uint16>(bytes.data());
  // Copying through memcpy lets d have any alignment.
  std::memcpy(d, &v, sizeof v);
  return 2;
}

int write32le(uint32 v, std::ostream* s) { return WriteTo(v, s); }
int write64le(uint64 v, std::ostream* s) { return WriteTo(v, s); }
int read16le(uint16* v, std::istream* s) { return ReadFrom(v, s); }
int read32le(uint32* v, std::istream* s) { return ReadFrom(v, s); }
int read64le(uint64* v, std::istream* s) { return ReadFrom(v, s); }

int write8le(uint8 v, EMUFILE* e) { return WriteTo(v, e); }
int write16le(uint16 v, EMUFILE* e) { return WriteTo(v, e); }
int write32le(uint32 v, EMUFILE* e) { return WriteTo(v, e); }
int write64le(uint64 v, EMUFILE* e) { return WriteTo(v, e); }
// Takes four bytes in the stream, so it must be read back with read32le, not read8le.
int writebool(bool b, EMUFILE* e) { return WriteTo<uint32>(b ? 1 : 0, e); }
int read8le(uint8* v, EMUFILE* e) { return ReadFrom(v, e); }
int read16le(uint16* v, EMUFILE* e) { return ReadFrom(v, e); }
int read32le(uint32* v, EMUFILE* e) { return ReadFrom(v, e); }
int read64le(uint64* v, EMUFILE* e) { return ReadFrom(v, e); }

// Treats the whole buffer as one number: 1 2 3 4 becomes 4 3 2 1. An array of numbers needs one
// call per element, or the elements would change places as well.
void FlipByteOrder(uint8* buffer, uint32 count) {
  if (count == 0 || count % 2 != 0) return;
  for (uint32 i = 0; i < count / 2; ++i) std::swap(buffer[i], buffer[count - 1 - i]);
}
