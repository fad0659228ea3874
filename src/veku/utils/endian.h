// Little-endian numbers on byte buffers, runtime-library files, standard streams and EMUFILE
// streams, whatever the host's own byte order.
//
// Writers encode into a small buffer and write it with one call. Readers read with one call and
// store into their target only when every byte came; otherwise the target is left as it was.
#ifndef VEKU_UTILS_ENDIAN_H_
#define VEKU_UTILS_ENDIAN_H_

#include <cstdio>
#include <iosfwd>

#include "veku/types.h"

class EMUFILE;

void VEKU_en32lsb(uint8* out, uint32 v);
void VEKU_en16lsb(uint8* out, uint16 v);
uint64 VEKU_de64lsb(const uint8* in);
uint32 VEKU_de32lsb(const uint8* in);
uint16 VEKU_de16lsb(const uint8* in);

// Runtime-library files: the writers return the byte count when all went out, else 0.
int write16le(uint16 v, FILE* f);
int write32le(uint32 v, FILE* f);
// 1 when all 4 bytes came, else 0.
int read32le(uint32* v, FILE* f);
// Reads two bytes one at a time and stores the 16-bit number they form at d (host order).
// 2 when both came, else 0.
int read16le(char* d, FILE* f);

// Standard streams: the writers report their size whatever happened; the readers 1 or 0.
int write32le(uint32 v, std::ostream* s);
int write64le(uint64 v, std::ostream* s);
int read16le(uint16* v, std::istream* s);
int read32le(uint32* v, std::istream* s);
int read64le(uint64* v, std::istream* s);

// EMUFILE streams: the writers report their size (a short write shows in the stream's failure
// flag); the readers 1 when every byte came, else 0.
int write8le(uint8 v, EMUFILE* e);
int write16le(uint16 v, EMUFILE* e);
int write32le(uint32 v, EMUFILE* e);
int write64le(uint64 v, EMUFILE* e);
// 1 or 0 as a 32-bit number.
int writebool(bool b, EMUFILE* e);
int read8le(uint8* v, EMUFILE* e);
int read16le(uint16* v, EMUFILE* e);
int read32le(uint32* v, EMUFILE* e);
int read64le(uint64* v, EMUFILE* e);

// Reverses count bytes in place when count is even and not zero; otherwise changes nothing.
// The state stream applies it to multi-byte entries on big-endian hosts.
void FlipByteOrder(uint8* buffer, uint32 count);

#endif  // VEKU_UTILS_ENDIAN_H_
