#pragma once
// The level offsets the decoder's equalizer applies, which the encoder undoes so that levels
// play as measured. Even the default settings are not flat: every odd entry of the default
// table is one step (3 dB) below neutral, so without this every other group of bins would
// play 3 dB low.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/settings/player_settings.hpp"

namespace zarrow::pack {

struct LevelOffsets {
    std::array<int32_t, 64> offset{}; // played level = coded level + offset, limited to 0..39
    int rateShift = 0;                // entries cover bins >> rateShift

    int32_t forBin(int bin) const { return offset[static_cast<size_t>(std::min(bin >> rateShift, 63))]; }
    // The coded value that plays as `level` at this entry offset (coded values are 0 or more).
    static int32_t codeFor(int32_t level, int32_t entryOffset) { return level - entryOffset < 0 ? 0 : level - entryOffset; }
};

// The offsets of one channel under these equalizer settings (two channel levels, nine
// points), for playback at the stream's own rate.
LevelOffsets levelOffsets(const std::array<uint8_t, 11>& bands, int channel, int streamRateShift);

} // namespace zarrow::pack
