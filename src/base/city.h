// CityHash, version 1.1: fast non-cryptographic hashes of byte strings.
//
// The results are those of the published algorithm on every host: input words are read as
// little-endian whatever the machine, and only the given bytes are read. A pair holds the low
// 64 bits first.
#ifndef BASE_CITY_H_
#define BASE_CITY_H_

#include <cstddef>
#include <cstdint>
#include <utility>

uint32_t CityHash32(const char* buf, size_t len);

uint64_t CityHash64(const char* buf, size_t len);
// CityHash64WithSeeds with the first seed 0x9ae16a3b2f90404f.
uint64_t CityHash64WithSeed(const char* buf, size_t len, uint64_t seed);
uint64_t CityHash64WithSeeds(const char* buf, size_t len, uint64_t seed0, uint64_t seed1);

std::pair<uint64_t, uint64_t> CityHash128(const char* buf, size_t len);
std::pair<uint64_t, uint64_t> CityHash128WithSeed(const char* buf, size_t len,
                                                  std::pair<uint64_t, uint64_t> seed);

#endif  // BASE_CITY_H_
