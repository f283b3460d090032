#include "core/decoder/synthesis.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <memory>
#include <random>
#include <vector>

namespace zarrow::decoder {
namespace {

// The transform against a floating-point Hartley transform, for every size it serves; sizes
// with an odd logarithm start with groups of eight, the others with groups of four.
TEST(Synthesis, HartleyTransformMatchesTheDefinition)
{
    std::mt19937 random(5);
    for (int n = 4; n <= kMaxTransformSize; n *= 2) {
        SCOPED_TRACE(n);
        std::vector<int32_t> x(static_cast<size_t>(n));
        for (auto& v : x)
            v = static_cast<int32_t>(random() % 2000001) - 1000000;
        std::vector<int32_t> y = x;
        hartleyTransform(y.data(), n);
        double largest = 0, worst = 0;
        for (int k = 0; k < n; ++k) {
            double expected = 0;
            for (int m = 0; m < n; ++m) {
                const double angle = 2 * std::numbers::pi * double(m) * k / n;
                expected += x[size_t(m)] * (std::cos(angle) + std::sin(angle));
            }
            largest = std::max(largest, std::abs(expected));
            worst = std::max(worst, std::abs(expected - y[size_t(k)]));
        }
        EXPECT_LT(worst, largest * 2e-3);
    }
}

struct Block {
    int binCount;
    int channels;
    std::vector<int32_t> re, im, out, scratch;
    Block(int bins, int ch)
        : binCount(bins), channels(ch), re(size_t(bins)), im(size_t(bins)), out(size_t(2 * bins * ch)),
          scratch(size_t(2 * bins))
    {
    }
    void synthesize(int channel) { synthesizeRow(re.data(), im.data(), binCount, out.data() + channel, channels, scratch.data()); }
    int32_t sample(int n, int channel = 0) const { return out[size_t(n * channels + channel)]; }
};

TEST(Synthesis, BinZeroOfTheCosinesIsAConstant)
{
    for (int bins : {64, 128, 256}) {
        Block block(bins, 1);
        block.re[0] = -12345;
        block.im[0] = 999; // never used
        block.synthesize(0);
        for (int n = 0; n < 2 * bins; ++n)
            ASSERT_EQ(block.sample(n), -12345) << bins << " " << n;
    }
}

// One bin of value 256·A gives a cosine (re) or sine (im) of amplitude A in 16-bit units,
// that is 256·A in output units, with k periods over the row's 2W samples.
TEST(Synthesis, OneBinGivesACosineOrSine)
{
    struct Case {
        int bins;
        int bin;
        bool sine;
    };
    const Case cases[] = {{64, 1, false}, {64, 63, true}, {128, 5, true}, {128, 100, false},
                          {256, 37, false}, {256, 200, true}, {256, 255, false}};
    const int32_t amplitude = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bins << " bins, bin " << c.bin << (c.sine ? " sine" : " cosine"));
        Block block(c.bins, 1);
        (c.sine ? block.im : block.re)[size_t(c.bin)] = 256 * amplitude;
        block.synthesize(0);
        const int n = 2 * c.bins;
        double worst = 0;
        for (int i = 0; i < n; ++i) {
            const double angle = 2 * std::numbers::pi * c.bin * i / n;
            const double expected = 256.0 * amplitude * (c.sine ? std::sin(angle) : std::cos(angle));
            worst = std::max(worst, std::abs(block.sample(i) - expected));
        }
        EXPECT_LT(worst, 256.0 * amplitude * 3e-3);
    }
}

// The halving before the transform truncates toward zero: -3 / 2 is -1, not -2.
TEST(Synthesis, HalvingTruncatesTowardZero)
{
    std::vector<int32_t> x(16), y(16);
    x[3] = -3;
    x[13] = 5;
    inverseRealTransform(16, x.data());
    y[3] = -1 + 2;  // (-3 / 2) + (5 / 2)
    y[13] = -1 - 2; // (-3 / 2) - (5 / 2)
    hartleyTransform(y.data(), 16);
    EXPECT_EQ(x, y);
}

// Rows add into what the block holds; in stereo a channel takes every second element.
TEST(Synthesis, RowsAddIntoTheirChannelOnly)
{
    Block block(128, 2);
    for (size_t i = 0; i < block.out.size(); ++i)
        block.out[i] = int32_t(i);
    block.re[3] = 256 * 500;
    block.im[7] = 256 * 300;
    block.synthesize(1);
    Block single(128, 1);
    single.re = block.re;
    single.im = block.im;
    single.synthesize(0);
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(block.sample(n, 0), 2 * n);
        EXPECT_EQ(block.sample(n, 1), 2 * n + 1 + single.sample(n));
    }
}

// A frame's rows through each path the processor has: the samples are the same as row by row
// through the one-row transform, for every width, one or two channels, and values from small to
// the full 32-bit range. The first row's head adds to what the block holds; later samples are
// written whatever the block held.
TEST(Synthesis, EveryPathGivesTheRowByRowSamples)
{
    std::mt19937 random(11);
    const int32_t scales[] = {1 << 8, 1 << 20, INT32_MAX};
    int pathsCompared = 0;
    for (SynthesisPath path : {SynthesisPath::kScalar, SynthesisPath::kAvx2, SynthesisPath::kAvx512}) {
        if (!synthesisPathAvailable(path))
            continue;
        ++pathsCompared;
        for (int bins : {64, 128, 256})
            for (int channels : {1, 2})
                for (int32_t scale : scales) {
                    SCOPED_TRACE(testing::Message() << "path " << int(path) << ", " << bins << " bins, " << channels
                                                    << " channels, scale " << scale);
                    const int rows = 32;
                    std::vector<int32_t> re(size_t(rows * bins)), im(size_t(rows * bins));
                    for (size_t i = 0; i < re.size(); ++i) {
                        re[i] = static_cast<int32_t>(int64_t(random()) % scale);
                        im[i] = static_cast<int32_t>(int64_t(random()) % scale) * (i % 3 == 0 ? -1 : 1);
                    }
                    const size_t samples = size_t((rows + 1) * bins * channels);
                    std::vector<int32_t> expected(samples), got(samples, 12345), scratch(size_t(2 * bins));
                    for (size_t i = 0; i < size_t(bins * channels); ++i)
                        expected[i] = got[i] = static_cast<int32_t>(random());
                    const int channel = channels - 1;
                    for (int r = 0; r < rows; ++r)
                        synthesizeRow(&re[size_t(r * bins)], &im[size_t(r * bins)], bins,
                                      &expected[size_t(r * bins * channels + channel)], channels, scratch.data());
                    if (channels == 2)
                        for (size_t i = 0; i < samples; i += 2)
                            expected[i] = got[i]; // the other channel's elements stay as they were
                    auto work = std::make_unique<SynthesisWork>();
                    synthesizeRows(re.data(), im.data(), bins, rows, got.data() + channel, channels, *work, path);
                    ASSERT_EQ(got, expected);
                }
    }
    EXPECT_EQ(pathsCompared, 1 + int(synthesisPathAvailable(SynthesisPath::kAvx2)) +
                                 int(synthesisPathAvailable(SynthesisPath::kAvx512)));
}

#if (defined(__x86_64__) || defined(_M_X64)) && defined(__GNUC__)
// On x86-64, Windows builds included, the vector paths are built and taken wherever the processor
// has their instructions.
TEST(Synthesis, VectorPathsAreTakenWhereTheProcessorHasThem)
{
    const bool avx2 = __builtin_cpu_supports("avx2");
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    EXPECT_EQ(synthesisPathAvailable(SynthesisPath::kAvx2), avx2);
    EXPECT_EQ(synthesisPathAvailable(SynthesisPath::kAvx512), avx512);
    const SynthesisPath fastest = avx512 ? SynthesisPath::kAvx512 : avx2 ? SynthesisPath::kAvx2 : SynthesisPath::kScalar;
    EXPECT_EQ(fastestSynthesisPath(), fastest);
    std::printf("synthesis paths compared with the one-row arithmetic: scalar%s%s\n", avx2 ? ", AVX2" : "",
                avx512 ? ", AVX-512" : "");
}
#endif

// Samples wrap at 32 bits instead of overflowing.
TEST(Synthesis, SamplesWrapAt32Bits)
{
    Block block(64, 1);
    std::fill(block.out.begin(), block.out.end(), INT32_MAX);
    block.re[0] = 2;
    block.synthesize(0);
    for (int n = 0; n < 128; ++n)
        ASSERT_EQ(block.sample(n), INT32_MIN + 1) << n;
}

} // namespace
} // namespace zarrow::decoder
