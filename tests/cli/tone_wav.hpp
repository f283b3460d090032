#pragma once
// A WAV source for the zr pack tests, built byte by byte.

#include <cmath>
#include <cstdint>
#include <vector>

#include "unit/pack_source/source_fixtures.hpp"

namespace zarrow::test {

// A 16-bit stereo 44100 Hz WAV source for zr pack: two tones (the right channel a fifth above
// the left) for `seconds`, a LIST chunk before the data and a chunk after it.
struct ToneWav {
    std::vector<uint8_t> bytes;
    size_t dataOffset = 0; // where the samples start
    size_t dataLength = 0;
};
inline ToneWav toneWav(double seconds)
{
    using namespace pack::testing;
    std::vector<uint8_t> data;
    const int frames = static_cast<int>(seconds * 44100);
    for (int n = 0; n < frames; ++n)
        for (const double hz : {440.0, 660.0}) {
            const double v = 9000 * std::sin(2 * 3.14159265358979 * hz * n / 44100) +
                             3000 * std::sin(2 * 3.14159265358979 * 3.01 * hz * n / 44100);
            putLe(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))), 2);
        }
    std::vector<uint8_t> chunks;
    putChunk(chunks, "fmt ", fmtBody(1, 2, 44100, 16));
    putChunk(chunks, "LIST", rampBytes(27, 1));
    putChunk(chunks, "data", data);
    putChunk(chunks, "note", rampBytes(9, 2));
    ToneWav wav{riffWave(chunks), 0, data.size()};
    wav.dataOffset = 12 + 8 + 16 + 8 + 28 + 8;
    return wav;
}

} // namespace zarrow::test
