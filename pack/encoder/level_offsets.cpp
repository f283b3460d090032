/*
 * Derives one channel's equalizer offsets by giving both channels the same nine point bytes and
 * subtracting the neutral value from each table entry.
 */
#include "pack/encoder/level_offsets.hpp"

#include "core/decoder/equalizer.hpp"

namespace zarrow::pack {

LevelOffsets levelOffsets(const std::array<uint8_t, 11>& bands, int channel, int streamRateShift)
{
    uint8_t points[2][9];
    for (int ch = 0; ch < 2; ++ch)
        for (int j = 0; j < 9; ++j)
            points[ch][j] = bands[static_cast<size_t>(2 + j)];
    const uint8_t levels[2] = {bands[0], bands[1]};
    const decoder::EqValues table = decoder::computeEqTable(points, levels);
    LevelOffsets offsets;
    offsets.rateShift = streamRateShift;
    for (size_t i = 0; i < offsets.offset.size(); ++i)
        offsets.offset[i] = table[static_cast<size_t>(channel)][i] - decoder::kEqNeutral;
    return offsets;
}

} // namespace zarrow::pack
