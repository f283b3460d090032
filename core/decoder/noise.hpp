#pragma once
// The noise layer: band levels shaped by overlapping triangular bands into a per-bin amplitude,
// multiplied with a fixed table of random phasors and written into the spectrum rows.
//
// The products gain × band weight / 256 and amplitude × phasor / 512 are exact, as if formed in
// 64 bits: above level 29 (28 for two channels folded into one) they no longer fit 32 bits, and
// such loud levels keep their amplitude instead of wrapping.

#include <array>
#include <cstdint>

#include "core/decoder/equalizer.hpp"
#include "core/decoder/noise_seed.hpp"
#include "core/decoder/tables.hpp"

namespace zarrow::decoder {

inline constexpr int kNoiseTableSize = 1024;
// The phasor position wraps from above this value back by this much (to 1, never to 0).
inline constexpr int32_t kNoiseWrap = 1021;
inline constexpr int kMaxBins = 256;

// One generator step: rotate-left-by-16(seed × 129 + 0x361962E9), in 32-bit arithmetic.
inline uint32_t noiseStep(uint32_t seed)
{
    const uint32_t mixed = seed * 129u + 907633385u;
    return mixed << 16 | mixed >> 16;
}

// -1 (silent) gives 0; level x gives kGainMantissa[x mod 4] << 2·(x div 4).
inline int32_t levelToGain(int32_t level)
{
    if (level < 0)
        return 0;
    return kGainMantissa[level % 4] << (2 * (level / 4));
}

// code + offset - 52 limited to 0..39, with the offset of entry min(offsetIndex, 63) of the
// channel; a negative code (a band byte of 0) stays silent (-1).
inline int32_t equalizedLevel(int32_t code, int offsetIndex, int channel, const EqTable& eq)
{
    if (code < 0)
        return -1;
    const int32_t level = code + eqOffset(eq, channel, offsetIndex) - kEqNeutral;
    return level < 0 ? 0 : (level > kMaxLevel ? kMaxLevel : level);
}

class NoiseLayer {
public:
    // Builds the band shapes of the layout at binCount bins and fills the phasor tables from
    // the generator (3072 steps); the phasor position starts at 0.
    void setUp(int bandLayout, int binCount, int rateShift, NoiseSeed& seed);

    // Puts the noise of one envelope step into one pair of spectrum rows. levels: the band
    // bytes of the step (0 = silent, else level + 1); secondLevels: the other stream channel's
    // bytes when two channels are folded into one (its offsets come from eq channel 1), or
    // null. addMode adds to the rows (bin 0 untouched), otherwise the rows are replaced.
    void synthesizeRow(bool addMode, int channel, const uint8_t* levels, const uint8_t* secondLevels,
                       const EqTable& eq, int32_t* reRow, int32_t* imRow);

    int32_t noiseIndex() const { return noiseIndex_; }
    const std::array<int32_t, kNoiseTableSize>& noiseSin() const { return noiseSin_; }
    const std::array<int32_t, kNoiseTableSize>& noiseCos() const { return noiseCos_; }
    // The weights of band i, one per bin from its first edge to its last (exclusive).
    const int32_t* bandShape(int band) const { return &shapeWeights_[shapeStart_[band]]; }

private:
    void buildBandShapes();
    void buildNoiseTables(NoiseSeed& seed);

    // Configuration
    int layout_ = 0;
    int lastBin_ = 0;
    int rateShift_ = 0;
    std::array<int32_t, 2 * kMaxBins> shapeWeights_{}; // bands overlap by half: two weights a bin
    std::array<int16_t, kMaxBands> shapeStart_{};
    std::array<int32_t, kNoiseTableSize> noiseSin_{};
    std::array<int32_t, kNoiseTableSize> noiseCos_{};
    // Carried from row to row, channel to channel and frame to frame
    int32_t noiseIndex_ = 0;
    // Scratch: the per-bin amplitude of the step being reconstructed
    std::array<int32_t, kMaxBins> envelope_{};
};

} // namespace zarrow::decoder
