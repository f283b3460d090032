#include "core/decoder/noise.hpp"

namespace zarrow {

NoiseSeed& processNoiseSeed()
{
    static NoiseSeed seed;
    return seed;
}

} // namespace zarrow

namespace zarrow::decoder {

namespace {

// Puts a phasor product, floor-divided by 512, into a row element: added or stored.
inline void put(bool addMode, int32_t& element, int64_t product)
{
    const auto value = static_cast<int32_t>(product >> 9);
    element = addMode ? static_cast<int32_t>(static_cast<uint32_t>(element) + static_cast<uint32_t>(value)) : value;
}

} // namespace

void NoiseLayer::setUp(int bandLayout, int binCount, int rateShift, NoiseSeed& seed)
{
    layout_ = bandLayout;
    lastBin_ = binCount - 1;
    rateShift_ = rateShift;
    buildBandShapes();
    buildNoiseTables(seed);
    noiseIndex_ = 0;
}

void NoiseLayer::buildBandShapes()
{
    const auto& edges = kBandEdges[layout_];
    int next = 0;
    for (int band = 0; band < kBandCount[layout_]; ++band) {
        const int start = edges[band];
        const int peak = edges[band + 1];
        const int end = edges[band + 2];
        shapeStart_[band] = static_cast<int16_t>(next);
        int32_t* weights = &shapeWeights_[next];
        for (int k = start; k < peak; ++k)
            weights[k - start] = ((k - start) * 256) / (peak - start);
        for (int k = peak; k < end; ++k)
            weights[k - start] = ((end - k) * 256) / (end - peak);
        next += end - start;
    }
}

void NoiseLayer::buildNoiseTables(NoiseSeed& seed)
{
    // Several decoders may share one generator: each set-up takes the next 3072 steps whole.
    uint32_t start = seed.value.load(std::memory_order_relaxed);
    uint32_t state = start;
    for (;;) {
        state = start;
        for (int n = 0; n < kNoiseTableSize; ++n) {
            state = noiseStep(state);
            noiseSin_[n] = kPhaseSin16[state & 15];
            noiseCos_[n] = kPhaseCos16[state & 15];
            state = noiseStep(state);
            if (state & 1)
                noiseCos_[n] = -noiseCos_[n];
            state = noiseStep(state);
            if (state & 1)
                noiseSin_[n] = -noiseSin_[n];
        }
        if (seed.value.compare_exchange_weak(start, state, std::memory_order_relaxed))
            return;
    }
}

void NoiseLayer::synthesizeRow(bool addMode, int channel, const uint8_t* levels, const uint8_t* secondLevels,
                               const EqTable& eq, int32_t* reRow, int32_t* imRow)
{
    const auto& edges = kBandEdges[layout_];
    for (int k = 0; k <= lastBin_; ++k)
        envelope_[k] = 0;
    for (int band = 0; band < kBandCount[layout_]; ++band) {
        const int start = edges[band];
        if (start > lastBin_)
            break;
        const int offsetIndex = edges[band + 1] >> rateShift_;
        int32_t gain;
        if (secondLevels == nullptr) {
            gain = levelToGain(equalizedLevel(levels[band] - 1, offsetIndex, channel, eq));
        } else {
            // Two channels folded into one: 1.5 times their mean.
            const int32_t g0 = levelToGain(equalizedLevel(levels[band] - 1, offsetIndex, 0, eq));
            const int32_t g1 = levelToGain(equalizedLevel(secondLevels[band] - 1, offsetIndex, 1, eq));
            gain = (3 * (g0 + g1)) / 4;
        }
        if (gain == 0)
            continue;
        const int end = edges[band + 2] <= lastBin_ + 1 ? edges[band + 2] : lastBin_ + 1;
        const int32_t* weights = bandShape(band);
        // Widened to 64 bits: above level 29 the product leaves the 32-bit range.
        for (int k = start; k < end; ++k)
            envelope_[k] += static_cast<int32_t>((int64_t{gain} * weights[k - start]) >> 8);
    }

    int32_t position = noiseIndex_;
    if (!addMode) {
        reRow[0] = 0;
        imRow[0] = 0;
    }
    put(addMode, reRow[1], int64_t{envelope_[1]} * noiseCos_[position]);
    put(addMode, imRow[1], int64_t{envelope_[1]} * noiseSin_[position]);
    position += 1;
    if (position > kNoiseWrap)
        position -= kNoiseWrap;
    for (int k = 2; k <= lastBin_; k += 2) {
        put(addMode, reRow[k], int64_t{envelope_[k]} * noiseCos_[position]);
        put(addMode, imRow[k], int64_t{envelope_[k]} * noiseSin_[position]);
        put(addMode, reRow[k + 1], int64_t{envelope_[k + 1]} * noiseCos_[position + 1]);
        put(addMode, imRow[k + 1], int64_t{envelope_[k + 1]} * noiseSin_[position + 1]);
        position += 2;
        if (position > kNoiseWrap)
            position -= kNoiseWrap;
    }
    noiseIndex_ = position;
}

} // namespace zarrow::decoder
