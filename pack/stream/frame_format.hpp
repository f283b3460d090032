#pragma once
// Fixed facts of the frame layout shared by the frame and stream writers.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "core/decoder/bit_reader.hpp"
#include "core/decoder/tables.hpp"

namespace zarrow::pack {

// The sync's two 16-bit halves as one 32-bit field written lowest bit first.
inline constexpr uint32_t kSyncPattern = decoder::kSyncSecond << 16 | decoder::kSyncFirst;
inline constexpr int kSyncBits = 32;

// The four trees in the order their descriptions follow the sync.
enum class TreeId { envValue = 0, envRun = 1, level = 2, gap = 3 };
inline constexpr int kTreeCount = 4;

// Bands per envelope row of a band layout (0..4).
inline int bandCount(int bandLayout)
{
    if (bandLayout < 0 || bandLayout >= decoder::kBandLayouts)
        throw std::invalid_argument("band layout outside 0..4");
    return decoder::kBandCount[static_cast<size_t>(bandLayout)];
}

} // namespace zarrow::pack
