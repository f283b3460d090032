#pragma once
// Packs the non-audio bytes of a source file into the token stream the raw-byte decoder reads:
// a flag bit, then either a literal byte or a copy (6 bits length - 1, 10 bits distance - 1),
// all fields least significant bit first, the last partial byte padded with zero bits.

#include <cstdint>
#include <span>
#include <vector>

namespace zarrow::pack {

// Greedy longest-match parse over the last 1024 bytes (copies of 2 to 64 bytes). The decoder's
// history starts as zeros, so the input may also copy from before its first byte.
std::vector<uint8_t> compressRaw(std::span<const uint8_t> bytes);

} // namespace zarrow::pack
