#pragma once
// Fixed facts of the frame layout shared by the frame and stream writers.

#include <cstddef>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace zarrow::pack {

// The sync: the 16-bit values 0x525A then 0x5449, i.e. this 32-bit field written lowest bit first.
inline constexpr uint32_t kSyncPattern = 0x5449525Au;
inline constexpr int kSyncBits = 32;

// The four trees in the order their descriptions follow the sync.
enum class TreeId { envValue = 0, envRun = 1, level = 2, gap = 3 };
inline constexpr int kTreeCount = 4;

// Bands per envelope row of band layouts 0..4.
inline constexpr std::array<int, 5> kBandCounts = {19, 14, 11, 9, 4};

inline int bandCount(int bandLayout)
{
    if (bandLayout < 0 || bandLayout >= static_cast<int>(kBandCounts.size()))
        throw std::invalid_argument("band layout outside 0..4");
    return kBandCounts[static_cast<size_t>(bandLayout)];
}

} // namespace zarrow::pack
