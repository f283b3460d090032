#pragma once
// Finds the sync pattern at any bit position, as the decoder's bit-wise search does.

#include <cstdint>
#include <vector>

#include "pack/stream/bit_writer.hpp"

namespace zarrow::pack {

// Start positions x in [from, to) of every 32-bit window equal to the sync, where the window
// lies within the written bits plus the zero padding of the last word.
std::vector<int64_t> findSyncPatterns(const BitWriter& bits, int64_t from, int64_t to);

} // namespace zarrow::pack
