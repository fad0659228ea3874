// Reads back the indexed-colour PNG files the snapshot writer makes, checking every CRC.
#ifndef TESTS_VEKU_FRONTEND_PNG_READER_H_
#define TESTS_VEKU_FRONTEND_PNG_READER_H_

#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "veku/types.h"

// If ok is false, error names the check that failed and the other fields hold only what was read
// up to then.
struct Png {
  bool ok = false;
  std::string error;
  std::vector<std::string> chunk_order;
  uint32 width = 0, height = 0;
  std::vector<uint8> header;   // IHDR
  std::vector<uint8> palette;  // PLTE
  std::vector<uint8> rows;     // the inflated IDAT: a filter byte and width bytes per row
};

// PNG numbers are stored highest byte first. Each char passes through uint8 because a signed one
// would spread its sign bit over the higher bytes. The caller makes sure four bytes are there.
inline uint32 Big32(const std::string& s, size_t at) {
  return (uint32{static_cast<uint8>(s[at])} << 24) | (uint32{static_cast<uint8>(s[at + 1])} << 16) |
         (uint32{static_cast<uint8>(s[at + 2])} << 8) | static_cast<uint8>(s[at + 3]);
}

inline Png ReadPng(const std::string& file) {
  Png png;
  if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) {
    png.error = "no signature";
    return png;
  }
  std::vector<uint8> idat;
  for (size_t at = 8; at < file.size();) {
    // The smallest chunk is 12 bytes: length, type and CRC around no data.
    if (at + 12 > file.size()) {
      png.error = "cut chunk";
      return png;
    }
    const uint32 size = Big32(file, at);
    const std::string type = file.substr(at + 4, 4);
    if (at + 12 + size > file.size()) {
      png.error = "cut chunk data";
      return png;
    }
    // The CRC covers the type and the data but not the length, hence 4 + size bytes from the type
    // on.
    const auto* body = reinterpret_cast<const Bytef*>(file.data() + at + 4);
    if (crc32(0, body, 4 + size) != Big32(file, at + 8 + size)) {
      png.error = "bad CRC in " + type;
      return png;
    }
    std::vector<uint8> data(file.begin() + at + 8, file.begin() + at + 8 + size);
    png.chunk_order.push_back(type);
    if (type == "IHDR") png.header = data;
    if (type == "PLTE") png.palette = data;
    // One zlib stream may be split over several IDAT chunks, so they are joined before inflating.
    if (type == "IDAT") idat.insert(idat.end(), data.begin(), data.end());
    at += 12 + size;
  }
  if (png.header.size() != 13) {
    png.error = "no header";
    return png;
  }
  const std::string h(png.header.begin(), png.header.end());
  png.width = Big32(h, 0);
  png.height = Big32(h, 4);
  png.rows.resize(static_cast<size_t>(png.height) * (png.width + 1));
  uLongf got = png.rows.size();
  // A stream that inflates to too little still returns Z_OK, so the length is compared too. For
  // 256 by 224 it must be 224 * 257 = 57568.
  if (uncompress(png.rows.data(), &got, idat.data(), idat.size()) != Z_OK ||
      got != png.rows.size()) {
    png.error = "bad image data";
    return png;
  }
  png.ok = true;
  return png;
}

#endif  // TESTS_VEKU_FRONTEND_PNG_READER_H_
