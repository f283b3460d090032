/*
 * Tests DecoderState set-up, seeking, noise seeding and release against one shared 64-byte stream.
 * The table test runs decoderSetUp once per case. A refused case must leave the decoder unset and
 * the seed untouched; an accepted one must give the derived sizes, zeroed spectrum rows, envelope
 * rows and equalizer entries. Other tests check that seeking clamps to [0, frameCount], that a
 * shared NoiseSeed advances between set-ups and replays from a stored state, and that decoderFree
 * returns memoryBytes to its value before set-up.
 */
#include "core/decoder/decoder_state.hpp"

#include <gtest/gtest.h>

#include "tests/unit/decoder/decoder_fixtures.hpp"

namespace zarrow {
namespace {

using test::StreamBytes;

// The stream is built on the first call and the same object is returned to every test afterwards.
const StreamBytes& someStream()
{
    static const StreamBytes stream(std::vector<uint8_t>(64, 0x11));
    return stream;
}

// The fields after expected are checked only when expected is kSetUpOk; refused cases leave them
// zero.
struct SetUpCase {
    const char* name;
    int32_t totalSamples, streamRateShift, rateShift, channels;
    bool mono;
    int32_t layout;
    int expected;
    int32_t rateShiftUsed, frameLength, binCount, frameCount, outputChannels;
};

TEST(DecoderSetUp, SizesFollowTheOrders)
{
    // Accepted cases follow frameLength = 8192 << order, binCount = 64 << order, and frameCount =
    // samples divided by frameLength, rounded up. For example, 3 * 8192 + 1 samples at order 0
    // give 4 frames, and INT32_MAX gives 262144. A requested order above the stream's order is
    // lowered to it, as 2 becomes 1 in the first case.
    const SetUpCase cases[] = {
        {"order 2 asked of an order-1 stream", 16384 * 3, 1, 2, 2, false, 0, kSetUpOk, 1, 16384, 128, 3, 2},
        {"one sample over three frames", 3 * 8192 + 1, 2, 0, 1, false, 4, kSetUpOk, 0, 8192, 64, 4, 1},
        {"no samples", 0, 2, 2, 2, false, 3, kSetUpOk, 2, 32768, 256, 0, 2},
        {"stereo folded to mono", 32768, 2, 2, 2, true, 1, kSetUpOk, 2, 32768, 256, 1, 1},
        {"largest sample count", INT32_MAX, 0, 0, 1, false, 2, kSetUpOk, 0, 8192, 64, 262144, 1},
        {"three channels", 100, 2, 2, 3, false, 0, kSetUpUnsupported, 0, 0, 0, 0, 0},
        {"no channels", 100, 2, 2, 0, false, 0, kSetUpUnsupported, 0, 0, 0, 0, 0},
        {"band layout 5", 100, 2, 2, 1, false, 5, kSetUpUnsupported, 0, 0, 0, 0, 0},
        {"negative band layout", 100, 2, 2, 1, false, -1, kSetUpUnsupported, 0, 0, 0, 0, 0},
        {"stream order 3", 100, 3, 2, 1, false, 0, kSetUpUnsupported, 0, 0, 0, 0, 0},
        {"negative stream order", 100, -1, 0, 1, false, 0, kSetUpUnsupported, 0, 0, 0, 0, 0},
        {"negative requested order", 100, 2, -1, 1, false, 0, kSetUpUnsupported, 0, 0, 0, 0, 0},
        {"negative sample count", -1, 2, 2, 1, false, 0, kSetUpUnsupported, 0, 0, 0, 0, 0},
    };
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        DecoderState decoder;
        int32_t rateShift = c.rateShift;
        NoiseSeed seed;
        ASSERT_EQ(decoder.decoderSetUp(someStream().span(), c.totalSamples, c.streamRateShift, rateShift, c.channels,
                                       c.mono, c.layout, seed),
                  c.expected);
        // A refused set-up draws no noise, so the seed still reads 0.
        if (c.expected != kSetUpOk) {
            EXPECT_FALSE(decoder.isSetUp());
            EXPECT_EQ(decoder.decodeFrame(), nullptr);
            EXPECT_EQ(seed.value.load(), 0u);
            continue;
        }
        EXPECT_EQ(rateShift, c.rateShiftUsed);
        EXPECT_EQ(decoder.rateShift, c.rateShiftUsed);
        EXPECT_EQ(decoder.frameLength, c.frameLength);
        // This follows the stream's own order, not the order in use: an order-1 stream gives 16384
        // even though the decoder runs at order 1 here too.
        EXPECT_EQ(decoder.streamFrameLength, 8192 << c.streamRateShift);
        EXPECT_EQ(decoder.binCount, c.binCount);
        EXPECT_EQ(decoder.frameCount, c.frameCount);
        EXPECT_EQ(decoder.outputChannels, c.outputChannels);
        EXPECT_EQ(decoder.nextFrame(), 0);
        for (int ch = 0; ch < decoder.outputChannels; ++ch)
            for (int row = 0; row < DecoderState::kRowCount; ++row)
                for (auto plane : {DecoderState::Plane::kRe, DecoderState::Plane::kIm})
                    for (int32_t v : decoder.spectrumRow(plane, ch, row))
                        ASSERT_EQ(v, 0);
        // A channel index equal to outputChannels is out of range and yields an empty row.
        EXPECT_EQ(decoder.spectrumRow(DecoderState::Plane::kRe, decoder.outputChannels, 0).size(), 0u);
        // Envelopes are indexed by stream channel, so a stereo stream folded to mono still has
        // envelopes for channel 1.
        EXPECT_EQ(decoder.envelopeLevels(c.channels - 1, 63).size(), size_t(decoder::kBandCount[c.layout]));
        // Set-up fills the equalizer table itself; no updateEqualizer call precedes this read.
        EXPECT_EQ(decoder.eqTable()[1][63].load(), 52);
    }
}

TEST(DecoderSetUp, SeekLimitsTheFrameIndex)
{
    DecoderState decoder;
    int32_t rateShift = 2;
    NoiseSeed seed;
    // 5 * 32768 - 7 samples at order 2 round up to 5 frames.
    ASSERT_EQ(decoder.decoderSetUp(someStream().span(), 5 * 32768 - 7, 2, rateShift, 1, false, 0, seed), kSetUpOk);
    ASSERT_EQ(decoder.frameCount, 5);
    // Requests below 0 store 0, and requests above frameCount store frameCount; 5 itself is kept.
    const std::pair<int32_t, int32_t> seeks[] = {{-1, 0}, {INT32_MIN, 0}, {3, 3}, {5, 5}, {10, 5}, {INT32_MAX, 5}, {0, 0}};
    for (const auto& [asked, stored] : seeks) {
        EXPECT_EQ(decoder.decoderSeek(asked), stored) << asked;
        EXPECT_EQ(decoder.nextFrame(), stored) << asked;
    }
}

// Set-ups of one file give the same sizes; the noise tables differ because the generator runs
// on, and a decoder set up again from the same generator state repeats them.
TEST(DecoderSetUp, EachSetUpTakesFreshNoise)
{
    NoiseSeed shared;
    DecoderState decoder;
    int32_t rateShift = 2;
    ASSERT_EQ(decoder.decoderSetUp(someStream().span(), 32768, 2, rateShift, 2, false, 0, shared), kSetUpOk);
    const auto first = decoder.noiseLayer().noiseSin();
    // This is the generator state after the first set-up, the state the second set-up starts from.
    const uint32_t between = shared.value.load();
    ASSERT_EQ(decoder.decoderSetUp(someStream().span(), 32768, 2, rateShift, 2, false, 0, shared), kSetUpOk);
    EXPECT_NE(decoder.noiseLayer().noiseSin(), first);

    NoiseSeed replay;
    replay.value = between;
    DecoderState other;
    ASSERT_EQ(other.decoderSetUp(someStream().span(), 32768, 2, rateShift, 2, false, 0, replay), kSetUpOk);
    EXPECT_EQ(other.noiseLayer().noiseSin(), decoder.noiseLayer().noiseSin());
    EXPECT_EQ(other.noiseLayer().noiseCos(), decoder.noiseLayer().noiseCos());
}

// Release gives back every buffer of the set-up; the decoder then hands out no blocks.
TEST(DecoderSetUp, ReleaseFreesTheFrameStorage)
{
    DecoderState decoder;
    // The baseline taken before any set-up, which decoderFree must return to.
    const size_t bare = decoder.memoryBytes();
    int32_t rateShift = 2;
    ASSERT_EQ(decoder.decoderSetUp(someStream().span(), 32768, 2, rateShift, 2, false, 0), kSetUpOk);
    EXPECT_NE(decoder.decodeFrame(), nullptr);
    decoder.decoderFree();
    EXPECT_EQ(decoder.memoryBytes(), bare);
    EXPECT_EQ(decoder.decodeFrame(), nullptr);
}

} // namespace
} // namespace zarrow
