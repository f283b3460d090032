/*
 * Checks the decoder's fixed integer tables against closed formulas. The quarter-sine table must
 * be the floored 4096·sin, and the full sine table must keep its half-period and quarter-period
 * symmetries. Each atom window row must be a symmetric sine bump, and each band layout's edges
 * must rise strictly from 0 to bin 256.
 */
#include "core/decoder/tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zarrow::decoder {
namespace {

TEST(DecoderTables, QuarterSineIsTheFlooredSine)
{
    // The 1e-9 nudge keeps entries whose exact value is whole, such as 4096 at i = 128, from
    // flooring one lower through rounding error in sin.
    for (int i = 0; i <= 128; ++i)
        EXPECT_EQ(kQuarterSine[i], static_cast<int>(std::floor(4096.0 * std::sin(std::numbers::pi * i / 256.0) + 1e-9))) << i;
    // For i = 5: 4096·sin(5π/256) ≈ 4096·0.06132 ≈ 251.2, floored to 251.
    EXPECT_EQ(kQuarterSine[5], 251);
    EXPECT_EQ(kQuarterSine[128], 4096);
}

TEST(DecoderTables, SineTableIsOnePeriodWithItsCosineAQuarterOn)
{
    EXPECT_EQ(kSineTable[0], 0);
    EXPECT_EQ(kSineTable[128], 4096);
    EXPECT_EQ(kSineTable[256], 0);
    EXPECT_EQ(kSineTable[384], -4096);
    // Half a period on the sign flips, so entry k+256 must equal -entry k; indices up to 511 are
    // read here.
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(kSineTable[k + 256], -kSineTable[k]) << k;
    for (int k = 0; k <= 128; ++k)
        EXPECT_EQ(kSineTable[128 - k], kSineTable[128 + k]) << k;
}

// Row L is a sine bump over 2^(5-L) rows without its zero ends: symmetric, 4096 in the middle.
TEST(DecoderTables, AtomWindowsAreSineBumps)
{
    for (int level = 0; level < kAtomResolutions; ++level) {
        // Level 0 gives 31 entries with the middle at 15, and level 3 gives 3 entries with the
        // middle at 1.
        const int length = (1 << (5 - level)) - 1;
        EXPECT_EQ(kAtomWindow[level][length / 2], 4096) << level;
        for (int k = 0; k < length; ++k) {
            EXPECT_EQ(kAtomWindow[level][k], kAtomWindow[level][length - 1 - k]);
            const double expected = 4096.0 * std::sin(std::numbers::pi * (k + 1) / (length + 1));
            EXPECT_NEAR(kAtomWindow[level][k], expected, 1.0);
        }
    }
    EXPECT_EQ(kAtomWindow[0][0], 401); // 4096·sin(π/32), floored
    // Level 3 has 3 entries, and the first is 4096·sin(π/4) ≈ 2896.3, floored.
    EXPECT_EQ(kAtomWindow[3][0], 2896);
}

TEST(DecoderTables, BandLayoutsEndAtBin256)
{
    for (int layout = 0; layout < kBandLayouts; ++layout) {
        const auto& edges = kBandEdges[layout];
        EXPECT_EQ(edges[0], 0);
        // The edge list holds kBandCount+2 entries, and the last one must be 256.
        EXPECT_EQ(edges[kBandCount[layout] + 1], 256) << layout;
        for (int i = 0; i <= kBandCount[layout]; ++i)
            EXPECT_LT(edges[i], edges[i + 1]) << layout << " " << i;
    }
}

} // namespace
} // namespace zarrow::decoder
