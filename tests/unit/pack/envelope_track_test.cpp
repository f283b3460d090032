/*
 * Checks the envelope encoder against a separate copy of the decoder's interpolation. Hand-written
 * tracks must expand to known steps. Encoding those steps must give back the same 64 values with
 * no more pairs than the hand-written track. Flat, staircase and random sequences must also
 * round-trip exactly.
 */
#include "pack/stream/envelope_track.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace zarrow::pack {
namespace {

// The decoder's interpolation, written out here on its own.
EnvelopeSteps expand(const EnvelopeTrack& track)
{
    EnvelopeSteps steps{};
    // Step 0 is the start value. Each pair moves from r to r + change over run steps, so the runs
    // must add up to exactly 63 to fill steps 1 to 63.
    int r = track.start;
    int s = 0;
    steps[0] = static_cast<uint8_t>(r);
    for (const EnvelopeRun& pair : track.runs) {
        const int w = r + pair.change;
        for (int k = 1; k <= pair.run; ++k) {
            EXPECT_LE(s + k, 63);
            // Integer division truncates toward zero. For start 3, run 2, change -3 this gives 3 +
            // (-3) / 2 = 2 at step 1 and 0 at step 2, which is the third case below.
            steps[static_cast<size_t>(s + k)] = static_cast<uint8_t>(r + k * (w - r) / pair.run);
        }
        r = w;
        s += pair.run;
    }
    EXPECT_EQ(s, 63);
    return steps;
}

EnvelopeSteps stepsOf(std::initializer_list<std::pair<int, int>> runs)
{
    // Writes the (value, count) pairs one after another. The counts should total 64 so that every
    // step is filled.
    EnvelopeSteps steps{};
    size_t i = 0;
    for (const auto& [value, count] : runs)
        for (int k = 0; k < count; ++k)
            steps[i++] = static_cast<uint8_t>(value);
    return steps;
}

TEST(EnvelopeTrack, ExamplesDecodeAsGivenAndRoundTrip)
{
    struct Case {
        const char* name;
        int start;
        std::vector<EnvelopeRun> runs;
        std::vector<std::pair<int, int>> expectedPrefix; // (step, value)
    };
    const std::vector<Case> cases = {
        {"flat 2", 2, {{63, 0}}, {{0, 2}, {1, 2}, {63, 2}}},
        {"2 up to 5 then down to 2", 2, {{3, 3}, {3, -3}, {57, 0}}, {{1, 3}, {2, 4}, {3, 5}, {4, 4}, {5, 3}, {6, 2}}},
        {"3 down to 0 truncates toward zero", 3, {{2, -3}, {61, 0}}, {{1, 2}, {2, 0}}},
    };
    for (const Case& c : cases) {
        const EnvelopeTrack track{c.start, c.runs};
        const EnvelopeSteps steps = expand(track);
        for (const auto& [step, value] : c.expectedPrefix)
            EXPECT_EQ(steps[static_cast<size_t>(step)], value) << c.name << " step " << step;
        const EnvelopeTrack coded = encodeEnvelope(steps);
        EXPECT_EQ(expand(coded), steps) << c.name;
        // The encoder must need no more pairs than the hand-written track for the same steps.
        EXPECT_LE(coded.runs.size(), c.runs.size()) << c.name;
    }
}

TEST(EnvelopeTrack, FlatAndLinearStretchesTakeOnePairEach)
{
    EXPECT_EQ(encodeEnvelope(stepsOf({{7, 64}})).runs, (std::vector<EnvelopeRun>{{63, 0}}));
    EXPECT_EQ(encodeEnvelope(stepsOf({{0, 64}})).runs, (std::vector<EnvelopeRun>{{63, 0}}));

    EnvelopeSteps ramp{};
    for (int s = 0; s < 64; ++s)
        ramp[static_cast<size_t>(s)] = static_cast<uint8_t>(s < 32 ? 40 - s / 4 : 32);
    const EnvelopeTrack coded = encodeEnvelope(ramp);
    EXPECT_EQ(expand(coded), ramp);
    // The staircase 40, 40, 40, 40, 39, ... is not one straight line under truncation, but it
    // needs far fewer pairs than steps.
    EXPECT_LT(coded.runs.size(), 12u);
}

TEST(EnvelopeTrack, RandomSequencesAreReproducedExactly)
{
    std::mt19937 random(5);
    for (int trial = 0; trial < 300; ++trial) {
        EnvelopeSteps steps{};
        int value = static_cast<int>(random() % 41);
        for (auto& step : steps) {
            if (random() % 4 == 0)
                value = trial % 5 == 0 ? static_cast<int>(random() % 256) : std::clamp(value + static_cast<int>(random() % 7) - 3, 0, 40);
            step = static_cast<uint8_t>(value);
        }
        const EnvelopeTrack coded = encodeEnvelope(steps);
        ASSERT_EQ(expand(coded), steps) << trial;
        for (const EnvelopeRun& pair : coded.runs)
            ASSERT_GE(pair.run, 1);
    }
}

} // namespace
} // namespace zarrow::pack
