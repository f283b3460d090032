/*
 * Turns the nine equalizer points of each channel, each raised by that channel's level, into a
 * table of entries that interpolate linearly between neighbouring points. The table is built whole
 * in a local value and then stored entry by entry into the shared atomic table. The decoding
 * thread reads that table while frames are decoded.
 */
#include "core/decoder/equalizer.hpp"

#include "core/decoder/decoder_state.hpp"

namespace zarrow::decoder {

EqValues computeEqTable(const uint8_t points[2][9], const uint8_t channelLevels[2])
{
    EqValues table{};
    for (int ch = 0; ch < 2; ++ch) {
        for (int j = 0; j < 9; ++j) {
            // Entry j × 8 + l takes (8 − l)/8 of point j and l/8 of point j + 1; each part is
            // rounded down on its own. Example: points 16 and 32 at l = 4 give 8 + 16 = 24.
            const int32_t a = points[ch][j] + channelLevels[ch];
            for (int l = 0; l < 8; ++l) {
                if (j >= 1)
                    table[ch][(j - 1) * 8 + l] += (l * a) / 8;
                if (j <= 7)
                    table[ch][j * 8 + l] += ((8 - l) * a) / 8;
            }
        }
    }
    return table;
}

void publishEqTable(const EqValues& values, EqTable& table)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kEqEntries; ++i)
            table[ch][i].store(values[ch][i], std::memory_order_relaxed);
}

} // namespace zarrow::decoder

namespace zarrow {

void DecoderState::buildEqTable(const uint8_t points[2][9], const uint8_t channelLevels[2])
{
    // Built aside and published entry by entry: the decoding thread sees each entry either
    // old or new, never cleared or half-summed.
    decoder::publishEqTable(decoder::computeEqTable(points, channelLevels), eqTable_);
}

void DecoderState::updateEqualizer(const std::array<uint8_t, 11>& bands)
{
    uint8_t points[2][9];
    // Both channels take the same nine points from bands[2..10]; only the levels bands[0] and
    // bands[1] differ between them.
    for (int ch = 0; ch < 2; ++ch)
        for (int j = 0; j < 9; ++j)
            points[ch][j] = bands[2 + j];
    const uint8_t channelLevels[2] = {bands[0], bands[1]};
    buildEqTable(points, channelLevels);
}

} // namespace zarrow
