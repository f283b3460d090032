#include "core/decoder/noise.hpp"

#include <algorithm>

#include "core/decoder/synthesis_paths.hpp"

namespace zarrow {

NoiseSeed& processNoiseSeed()
{
    static NoiseSeed seed;
    return seed;
}

} // namespace zarrow

namespace zarrow::decoder {

namespace {

// floor(value · factor / 512) for |factor| <= 256, exactly as the 64-bit product shifted right by
// 9, in 32-bit steps: value = 512·high + low with 0 <= low < 512.
inline int32_t phasorProduct(int32_t value, int32_t factor)
{
    return (value >> 9) * factor + (((value & 511) * factor) >> 9);
}

// (gain · weight) / 256 for the bins [from, to) of a band, with gain = 256·high + low: exact in
// 32 bits, where above level 29 the product itself would not fit.
ZR_VECTOR_CLONES
void addBand(int32_t* envelope, const int32_t* weights, int from, int to, int32_t high, int32_t low)
{
    runVectorLoop([=]() ZR_VECTOR_LOOP {
        for (int k = from; k < to; ++k)
            envelope[k] += high * weights[k] + ((low * weights[k]) >> 8);
    });
}

// The phasor products of bins [from, to) with table entries first, first + 1, ...: stored, or
// added (wrapping at 32 bits).
ZR_VECTOR_CLONES
void putProducts(bool addMode, const int32_t* envelope, const int32_t* cosines, const int32_t* sines, int from, int to,
                 int32_t* reRow, int32_t* imRow)
{
    const int32_t offset = -from;
    runVectorLoop([=]() ZR_VECTOR_LOOP {
        if (addMode) {
            for (int k = from; k < to; ++k) {
                reRow[k] = static_cast<int32_t>(static_cast<uint32_t>(reRow[k]) +
                                                static_cast<uint32_t>(phasorProduct(envelope[k], cosines[k + offset])));
                imRow[k] = static_cast<int32_t>(static_cast<uint32_t>(imRow[k]) +
                                                static_cast<uint32_t>(phasorProduct(envelope[k], sines[k + offset])));
            }
        } else {
            for (int k = from; k < to; ++k) {
                reRow[k] = phasorProduct(envelope[k], cosines[k + offset]);
                imRow[k] = phasorProduct(envelope[k], sines[k + offset]);
            }
        }
    });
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
        addBand(envelope_.data(), bandShape(band) - start, start, end, gain >> 8, gain & 255);
    }

    // Bin 0 gets no noise; bin 1 takes the phasor at the position, each later pair of bins the
    // next two. The position wraps from above 1021 back by 1021, at most once in a row: the
    // pairs before the wrap read the table from the position on, the rest from the wrapped one.
    if (!addMode) {
        reRow[0] = 0;
        imRow[0] = 0;
    }
    int32_t position = noiseIndex_;
    putProducts(addMode, envelope_.data(), &noiseCos_[position], &noiseSin_[position], 1, 2, reRow, imRow);
    position += 1;
    if (position > kNoiseWrap)
        position -= kNoiseWrap;
    const int pairs = (lastBin_ + 1 - 2) / 2;
    const int pairsBeforeWrap = std::min(pairs, (kNoiseWrap - position) / 2 + 1);
    const int wrapBin = 2 + 2 * pairsBeforeWrap;
    putProducts(addMode, envelope_.data(), &noiseCos_[position], &noiseSin_[position], 2, wrapBin, reRow, imRow);
    position += 2 * pairs;
    if (position > kNoiseWrap)
        position -= kNoiseWrap;
    if (wrapBin <= lastBin_) {
        const int32_t wrapped = position - (lastBin_ + 1 - wrapBin);
        putProducts(addMode, envelope_.data(), &noiseCos_[wrapped], &noiseSin_[wrapped], wrapBin, lastBin_ + 1, reRow,
                    imRow);
    }
    noiseIndex_ = position;
}

} // namespace zarrow::decoder
