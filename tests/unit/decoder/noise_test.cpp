#include "core/decoder/noise.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zarrow::decoder {
namespace {

TEST(NoiseLayer, FirstGeneratorStepFromZero)
{
    EXPECT_EQ(noiseStep(0), 0x62E93619u);
    NoiseSeed seed;
    NoiseLayer layer;
    layer.setUp(0, 256, 2, seed);
    EXPECT_EQ(std::abs(layer.noiseSin()[0]), 212); // phasor pair 9
    EXPECT_EQ(std::abs(layer.noiseCos()[0]), 144);
    EXPECT_EQ(layer.noiseIndex(), 0);
}

// Every set-up takes the next 3072 steps: set-ups that share a generator get different tables,
// and a set-up from a generator state reproduces the tables of any other set-up from it.
TEST(NoiseLayer, SetUpsContinueTheGenerator)
{
    NoiseSeed shared;
    NoiseLayer first, second;
    first.setUp(0, 256, 2, shared);
    const uint32_t afterFirst = shared.value.load();
    uint32_t state = 0;
    for (int i = 0; i < 3072; ++i)
        state = noiseStep(state);
    EXPECT_EQ(afterFirst, state);
    second.setUp(0, 256, 2, shared);
    EXPECT_NE(first.noiseSin(), second.noiseSin());

    NoiseSeed fresh;
    fresh.value = afterFirst;
    NoiseLayer again;
    again.setUp(3, 64, 0, fresh);
    EXPECT_EQ(again.noiseSin(), second.noiseSin());
    EXPECT_EQ(again.noiseCos(), second.noiseCos());
    for (int n = 0; n < kNoiseTableSize; ++n) {
        const int32_t s = std::abs(second.noiseSin()[n]), c = std::abs(second.noiseCos()[n]);
        const int p = static_cast<int>(std::find(kPhaseSin16.begin(), kPhaseSin16.end(), s) - kPhaseSin16.begin());
        ASSERT_LT(p, 16);
        EXPECT_EQ(c, kPhaseCos16[p]) << n;
    }
}

TEST(NoiseLayer, BandShapesAreTriangles)
{
    NoiseSeed seed;
    NoiseLayer layer;
    layer.setUp(4, 256, 2, seed);
    const std::vector<int32_t> band0{0, 64, 128, 192, 256, 234, 213, 192, 170, 149, 128, 106, 85, 64, 42, 21};
    EXPECT_EQ(std::vector<int32_t>(layer.bandShape(0), layer.bandShape(0) + 16), band0);
    layer.setUp(0, 256, 2, seed);
    EXPECT_EQ(std::vector<int32_t>(layer.bandShape(0), layer.bandShape(0) + 2), (std::vector<int32_t>{0, 256}));
}

struct Rows {
    std::vector<int32_t> re, im;
    explicit Rows(int bins, int32_t fill = 0) : re(size_t(bins), fill), im(size_t(bins), fill) {}
};

class NoiseRowTest : public ::testing::Test {
protected:
    void setUp(int layout, int bins, int rateShift)
    {
        NoiseSeed seed;
        layer.setUp(layout, bins, rateShift, seed);
        for (auto& channel : eq)
            for (auto& entry : channel)
                entry = kEqNeutral;
    }
    // The value a bin gets from envelope amplitude e and phasor entry p in replace mode.
    int32_t reOf(int64_t e, int p) const { return static_cast<int32_t>((e * layer.noiseCos()[p]) >> 9); }
    int32_t imOf(int64_t e, int p) const { return static_cast<int32_t>((e * layer.noiseSin()[p]) >> 9); }

    NoiseLayer layer;
    EqTable eq;
};

// Layout 4 band 1 (edges 4, 16, 32) alone: its peak bin 16 gets the full gain, and in the first
// row bin k >= 2 takes phasor entry k - 1.
TEST_F(NoiseRowTest, LevelByteGivesGainAtThePeakBin)
{
    setUp(4, 256, 2);
    const uint8_t levels[4] = {0, 1, 0, 0};
    Rows rows(256, 77);
    layer.synthesizeRow(false, 0, levels, nullptr, eq, rows.re.data(), rows.im.data());
    EXPECT_EQ(rows.re[16], reOf(304, 15));
    EXPECT_EQ(rows.im[16], imOf(304, 15));
    EXPECT_EQ(rows.re[10], reOf((304 * 128) / 256, 9)); // halfway up the rising edge
    for (int k : {0, 1, 2, 3, 4, 32, 100, 255}) {
        EXPECT_EQ(rows.re[k], 0) << k;
        EXPECT_EQ(rows.im[k], 0) << k;
    }
    EXPECT_EQ(layer.noiseIndex(), 255);
}

// The equalizer offset of a band is at its peak edge; levels are limited after it; a byte of 0
// stays silent whatever the offset.
TEST_F(NoiseRowTest, EqualizerOffsetsAreClampedAfterTheyApply)
{
    setUp(4, 256, 2);
    eq[0][4] = kEqNeutral + 3;  // band 1 peaks at bin 16: entry 16 >> 2
    eq[0][8] = kEqNeutral + 20; // band 2 peaks at bin 32
    const uint8_t levels[4] = {0, 39, 0, 0}; // code 38
    Rows rows(256);
    layer.synthesizeRow(false, 0, levels, nullptr, eq, rows.re.data(), rows.im.data());
    const int64_t top = int64_t{860} << 18; // level 39, not 41
    EXPECT_EQ(rows.re[16], reOf(top, 15));
    EXPECT_EQ(rows.im[16], imOf(top, 15));
    EXPECT_EQ(rows.re[40], 0); // band 2 silent despite its offset
}

// At 64 bins layout 0 keeps bands 0..11; band 11 (56, 64, 80) keeps only its rising part and
// takes its offset from entry 64 >> 0, limited to 63.
TEST_F(NoiseRowTest, LowRateDropsTheUpperBands)
{
    setUp(0, 64, 0);
    eq[0][63] = kEqNeutral + 4;
    uint8_t levels[19] = {};
    levels[11] = 1;
    Rows rows(64);
    layer.synthesizeRow(false, 0, levels, nullptr, eq, rows.re.data(), rows.im.data());
    const int32_t gain = 304 << 2; // level 4
    for (int k = 56; k < 64; ++k)
        EXPECT_EQ(rows.re[k], reOf((gain * ((k - 56) * 256 / 8)) / 256, k - 1)) << k;
    EXPECT_EQ(rows.re[55], 0);
    EXPECT_EQ(layer.noiseIndex(), 63);
}

// Add mode adds and leaves bin 0 alone; replace mode stores and zeroes bin 0.
TEST_F(NoiseRowTest, AddModeAddsAndKeepsBinZero)
{
    setUp(4, 128, 1);
    const uint8_t levels[4] = {12, 12, 12, 12};
    Rows replaced(128, 1000), added(128, 1000);
    layer.synthesizeRow(false, 0, levels, nullptr, eq, replaced.re.data(), replaced.im.data());
    setUp(4, 128, 1);
    layer.synthesizeRow(true, 0, levels, nullptr, eq, added.re.data(), added.im.data());
    EXPECT_EQ(replaced.re[0], 0);
    EXPECT_EQ(replaced.im[0], 0);
    EXPECT_EQ(added.re[0], 1000);
    EXPECT_EQ(added.im[0], 1000);
    for (int k = 1; k < 128; ++k) {
        EXPECT_EQ(added.re[k], replaced.re[k] + 1000) << k;
        EXPECT_EQ(added.im[k], replaced.im[k] + 1000) << k;
    }
}

// The phasor position wraps from above 1021 to 1..2: at 64 bins a row advances it by 63, so
// the 17th row starts at 1008 and its pair at bins 14, 15 uses entries 1021 and 1022, the
// next pair entries 2 and 3.
TEST_F(NoiseRowTest, PhasorPositionWrapsPast1021)
{
    setUp(4, 64, 0);
    const uint8_t levels[4] = {0, 0, 30, 0}; // band 2: bins 16..63, zero at 16
    const uint8_t band1[4] = {0, 30, 0, 0};  // band 1: bins 4..31
    Rows rows(64);
    for (int row = 0; row < 16; ++row)
        layer.synthesizeRow(false, 0, levels, nullptr, eq, rows.re.data(), rows.im.data());
    ASSERT_EQ(layer.noiseIndex(), 1008);
    layer.synthesizeRow(false, 0, band1, nullptr, eq, rows.re.data(), rows.im.data());
    const int64_t d = int64_t{430} << 14; // level 29
    const auto envelope = [&](int k) { return k < 16 ? (d * ((k - 4) * 256 / 12)) >> 8 : (d * ((32 - k) * 256 / 16)) >> 8; };
    EXPECT_EQ(rows.re[14], reOf(envelope(14), 1021));
    EXPECT_EQ(rows.re[15], reOf(envelope(15), 1022));
    EXPECT_EQ(rows.re[16], reOf(envelope(16), 2));
    EXPECT_EQ(rows.im[17], imOf(envelope(17), 3));
    EXPECT_EQ(layer.noiseIndex(), 1008 + 63 - kNoiseWrap);
}

// Two channels folded into one: 1.5 times the mean of their gains, each with its own channel's
// offsets.
TEST_F(NoiseRowTest, MonoFoldUsesEachChannelsOffsets)
{
    setUp(4, 256, 2);
    eq[1][4] = kEqNeutral - 2;
    eq[0][16] = kEqNeutral + 9; // not band 1's: its entry is 16 >> 2
    const uint8_t first[4] = {0, 11, 0, 0};  // level 10
    const uint8_t second[4] = {0, 15, 0, 0}; // level 14 - 2 = 12
    Rows rows(256);
    layer.synthesizeRow(false, 0, first, second, eq, rows.re.data(), rows.im.data());
    const int32_t d = (3 * ((608 << 4) + (304 << 6))) / 4;
    EXPECT_EQ(rows.re[16], reOf(d, 15));
    EXPECT_EQ(rows.im[16], imOf(d, 15));
}

// Above level 29 the products leave 32 bits; they are formed in 64, so the loudest level still
// gives its full, unwrapped amplitude.
TEST_F(NoiseRowTest, LoudestLevelsKeepTheirAmplitude)
{
    setUp(4, 256, 2);
    const uint8_t first[4] = {0, 40, 0, 0};
    Rows rows(256);
    layer.synthesizeRow(false, 0, first, first, eq, rows.re.data(), rows.im.data());
    const int64_t d = (3 * (2 * (int64_t{860} << 18))) / 4;
    EXPECT_EQ(rows.re[16], (d * layer.noiseCos()[15]) >> 9);
    EXPECT_EQ(rows.im[16], (d * layer.noiseSin()[15]) >> 9);
    EXPECT_GT(std::max(std::abs(rows.re[16]), std::abs(rows.im[16])), 1 << 26);
}

} // namespace
} // namespace zarrow::decoder
