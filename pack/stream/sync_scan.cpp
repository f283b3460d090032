/*
 * Slides a 32-bit window one bit at a time over the stored words, including the zero padding of
 * the last word. It records every start where the window equals the sync pattern.
 */
#include "pack/stream/sync_scan.hpp"

#include <algorithm>
#include <cstddef>

#include "pack/stream/frame_format.hpp"

namespace zarrow::pack {

std::vector<int64_t> findSyncPatterns(const BitWriter& bits, int64_t from, int64_t to)
{
    const std::vector<uint16_t>& words = bits.words();
    const int64_t storedBits = static_cast<int64_t>(words.size()) * 16;
    // Clamped so that the last window ends at the last stored bit.
    to = std::min(to, storedBits - kSyncBits + 1);
    from = std::max<int64_t>(from, 0);
    std::vector<int64_t> found;
    if (from >= to)
        return found;
    const auto bitAt = [&](int64_t x) -> uint64_t { return (words[static_cast<size_t>(x / 16)] >> (x % 16)) & 1u; };
    uint64_t window = 0; // bit i of the window is stream bit x + i
    for (int i = 0; i < kSyncBits; ++i)
        window |= bitAt(from + i) << i;
    for (int64_t x = from;; ++x) {
        if (window == kSyncPattern)
            found.push_back(x);
        if (x + 1 >= to)
            break;
        // The oldest bit is shifted out and the bit 32 positions on is brought in at the top.
        window = (window >> 1) | (bitAt(x + kSyncBits) << (kSyncBits - 1));
    }
    return found;
}

} // namespace zarrow::pack
