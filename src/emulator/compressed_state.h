// The compact form of a saved state: its length as 4 little-endian bytes, then the state
// compressed with zlib, optionally taken first as a byte-wise difference from a basis state of
// the same game. States of one game differ from each other in few bytes, so against a basis the
// difference is mostly zeros and compresses to little more than the changed bytes.
#ifndef EMULATOR_COMPRESSED_STATE_H_
#define EMULATOR_COMPRESSED_STATE_H_

#include <vector>

#include "veku/types.h"

namespace compressed_state {

// Replaces *out with the compact form of `state`, as a difference from *basis when basis is not
// null. Stops the process if zlib fails.
void Compress(const std::vector<uint8>& state, const std::vector<uint8>* basis,
              std::vector<uint8>* out);

// The state back from its compact form, with *basis added back when basis is not null. Bytes that
// cannot be a compact state (cut short, garbled, or claiming an impossible length) stop the
// process with a line on standard error.
std::vector<uint8> Decompress(const std::vector<uint8>& in, const std::vector<uint8>* basis);

// Over the bytes that both have, subtracts (or adds back) the basis modulo 256. Bytes beyond the
// basis stay as they are.
void SubtractBasis(const std::vector<uint8>& basis, std::vector<uint8>* state);
void AddBasis(const std::vector<uint8>& basis, std::vector<uint8>* state);

}  // namespace compressed_state

#endif  // EMULATOR_COMPRESSED_STATE_H_
