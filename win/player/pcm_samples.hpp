#pragma once
// Decoded samples (256 x 16-bit scale) as the wave device takes them. The low 8 bits are
// dropped, not rounded: played sound is the decoded value shifted right by 8.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zarrow::win {

inline int32_t playedPcm16(int32_t sample) { return std::clamp(sample >> 8, -32768, 32767); }

// count samples into out: little-endian signed 16-bit values, or at 8 bits unsigned bytes
// (the 16-bit value's high byte plus 128).
inline void convertForDevice(const int32_t* samples, size_t count, int bits, uint8_t* out)
{
    if (bits == 16) {
        for (size_t i = 0; i < count; ++i) {
            const auto v = static_cast<uint16_t>(playedPcm16(samples[i]));
            out[2 * i] = static_cast<uint8_t>(v);
            out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
    } else {
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<uint8_t>((playedPcm16(samples[i]) >> 8) + 128);
    }
}

} // namespace zarrow::win
