// Equalizer settings shift the levels of noise and atoms: both decoders build the same offset
// table and decode the same samples under several settings, also when the settings change
// between frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "decoder_pair.hpp"
#include "random_streams.hpp"

namespace zarrow::reference {
namespace {

using Bands = std::array<uint8_t, 11>; // two channel levels, then nine points

// One named equalizer setting used as a test case.
struct EqCase {
    const char* name;
    Bands bands;
};

// The settings cover neutral 26 everywhere, all points at 0, all points at 29, unequal channel
// levels, a rising tilt, and an irregular mix.
const EqCase kEqCases[] = {
    {"neutral", {26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26}},
    {"all points at 0", {26, 26, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"all points at 29", {26, 26, 29, 29, 29, 29, 29, 29, 29, 29, 29}},
    {"channels apart", {20, 29, 26, 26, 26, 26, 26, 26, 26, 26, 26}},
    {"tilt", {26, 26, 0, 4, 8, 12, 16, 20, 24, 28, 29}},
    {"jagged", {24, 27, 29, 3, 28, 0, 17, 29, 1, 26, 12}},
};

std::string describe(const EqCase& c, int channels, bool mono)
{
    // For example, tilt with 2 channels and mono gives "tilt, 2 channel(s) to mono".
    return std::string(c.name) + ", " + std::to_string(channels) + " channel(s)" + (mono ? " to mono" : "");
}

void expectSameTable(DecoderPair& pair, const std::string& context)
{
    // Checks all 64 entries for both channels. ASSERT_EQ leaves only this helper at the first
    // mismatch, so just one entry is reported while the calling test continues.
    for (int ch = 0; ch < 2; ++ch)
        for (int e = 0; e < 64; ++e)
            ASSERT_EQ(pair.production().eqTable()[ch][e].load(), pair.reference().eqTable[ch][e])
                << context << ": channel " << ch << ", entry " << e;
}

// The highest envelope byte whose noise stays within 32-bit products under this table.
int loudestByte(const ReferenceDecoder& reference, bool fold)
{
    // boost is the largest amount by which any table offset exceeds 52, or 0 if none does.
    int boost = 0;
    for (const auto& channel : reference.eqTable)
        for (const int32_t offset : channel)
            boost = std::max(boost, offset - 52);
    // Each step of boost lowers the top byte by one from 30, or from 29 when two channels fold to
    // mono, and never below 1. For example, an offset of 55 gives boost 3 and a top byte of 27
    // when not folded.
    return std::max(1, (fold ? 29 : 30) - boost);
}

TEST(DecoderAgainstReference, EqualizerSettings)
{
    uint32_t seed = 300;
    for (const EqCase& eq : kEqCases) {
        for (const auto& [channels, mono] : {std::pair{1, false}, std::pair{2, false}, std::pair{2, true}}) {
            const std::string context = describe(eq, channels, mono);
            // p cycles 0..2 and q is drawn from 0..p, so the requested order never exceeds the
            // stream's own. For example, seed 305 gives p = 2, q = 101 % 3 = 2, and band layout 0.
            const int p = static_cast<int>(seed % 3);
            const int q = static_cast<int>(seed / 3 % (p + 1));
            const pack::StreamFormat format{p, channels, static_cast<int>(seed % 5)};
            Random random(seed++);
            StreamRecipe recipe;
            recipe.frames = 3;
            DecoderPair pair;
            // This set-up on an empty stream only builds the table, so that loudestByte can cap
            // envelope bytes before the random stream is generated.
            pair.setUp(std::vector<uint8_t>{}, {0, p, q, channels, mono, format.bandLayout});
            pair.updateEqualizer(eq.bands);
            expectSameTable(pair, context);
            recipe.limits.maxLevelByte = loudestByte(pair.reference(), channels == 2 && mono);
            const BuiltStream stream = randomStream(format, random, recipe);

            // totalSamples is three frames of 2^(13+q) samples; for example, q = 1 gives 3·16384.
            pair.setUp(stream.bytes, {3 << (13 + q), p, q, channels, mono, format.bandLayout});
            pair.updateEqualizer(eq.bands);
            EXPECT_EQ(pair.decodeAndCompare(2, context), 2);
            // Back to neutral before the last frame.
            pair.updateEqualizer(kEqCases[0].bands);
            EXPECT_EQ(pair.decodeAndCompare(1, context + ", then neutral"), 1);
        }
    }
}

// The table builder takes separate points for the two channels.
TEST(DecoderAgainstReference, EqualizerPointsPerChannel)
{
    // Each channel gets its own point row and level, so the two table rows are built from
    // different inputs.
    const uint8_t points[2][9] = {{0, 29, 3, 17, 26, 26, 8, 29, 0}, {29, 0, 26, 12, 5, 29, 26, 1, 29}};
    const uint8_t levels[2] = {27, 23};
    const pack::StreamFormat format{2, 2, 0};
    Random random(310);
    StreamRecipe recipe;
    recipe.frames = 2;
    // A fixed cap is used here instead of one derived through loudestByte.
    recipe.limits.maxLevelByte = 26;
    const BuiltStream stream = randomStream(format, random, recipe);
    for (const bool mono : {false, true}) {
        DecoderPair pair;
        // Two frames at q = 1 give 2·16384 samples; the order-2 stream is decoded at order 1.
        pair.setUp(stream.bytes, {2 * 16384, 2, 1, 2, mono, 0});
        pair.production().buildEqTable(points, levels);
        pair.reference().buildEqTable(points, levels);
        expectSameTable(pair, "points per channel");
        // The same stream and table are decoded both with and without folding to mono.
        EXPECT_EQ(pair.decodeAndCompare(2, mono ? "points per channel, to mono" : "points per channel"), 2);
    }
}

} // namespace
} // namespace zarrow::reference
