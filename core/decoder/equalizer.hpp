#pragma once
// Level offsets per channel and frequency: the equalizer shifts decoded levels, it does not
// filter samples. An offset of 52 leaves a level unchanged; one unit is one level step (3 dB).

#include <array>
#include <atomic>
#include <cstdint>

namespace zarrow::decoder {

inline constexpr int kEqEntries = 64;
inline constexpr int32_t kEqNeutral = 52;

// Rewritten from another thread while frames are decoded, hence one atomic per entry.
using EqTable = std::array<std::array<std::atomic<int32_t>, kEqEntries>, 2>;
using EqValues = std::array<std::array<int32_t, kEqEntries>, 2>;

// The curve through nine control points per channel: entry 8j + l (j = 0..7, l = 0..7) is
// ((8 - l)·a_j) / 8 + (l·a_(j+1)) / 8 with a_j = points[ch][j] + channelLevels[ch], each
// division truncating. The ninth point lies beyond the table and only sets the last slope.
EqValues computeEqTable(const uint8_t points[2][9], const uint8_t channelLevels[2]);

// Stores every entry, one by one.
void publishEqTable(const EqValues& values, EqTable& table);

// The offset of entry min(index, 63) of one channel.
inline int32_t eqOffset(const EqTable& table, int channel, int index)
{
    return table[channel][index < kEqEntries ? index : kEqEntries - 1].load(std::memory_order_relaxed);
}

} // namespace zarrow::decoder
