// Seeks forward and backward, from the start, from the middle and from beyond the end, with
// junk bits between the frames: both decoders must land on the same frames.

#include <gtest/gtest.h>

#include <string>

#include "decoder_pair.hpp"
#include "random_streams.hpp"

namespace zarrow::reference {
namespace {

// The stream format, the output rate shift asked of both decoders, and whether they mix down to
// one channel.
struct SeekStream {
    pack::StreamFormat format;
    int rateShift;
    bool mono;
};

class Seeking : public ::testing::TestWithParam<SeekStream> {
protected:
    void SetUp() override
    {
        const SeekStream& s = GetParam();
        // The seed comes from the parameters so that each instantiation gets its own stream. For
        // example, {1, 2, 1} with rate shift 1 gives 100 + 10 + 2 + 1 = 113.
        Random random(static_cast<uint32_t>(100 + s.format.streamRateShift * 10 + s.format.channels + s.rateShift));
        StreamRecipe recipe;
        recipe.frames = kFrames;
        recipe.maxJunkBits = 40;
        recipe.limits.maxAtomsPerList = 4;
        recipe.limits.maxLevelByte = 20;
        stream_ = randomStream(s.format, random, recipe);
        // A false sync in the data could stop a sync search inside a frame; these tests need every
        // sync to mark a real frame.
        ASSERT_TRUE(stream_.falseSyncs.empty());
        // The total sample count is seven frames of 1 << (rateShift + 13) samples each; with rate
        // shift 1 that is 16384 per frame and 114688 in all.
        pair_.setUp(stream_.bytes, {kFrames * (1 << (s.rateShift + 13)), s.format.streamRateShift, s.rateShift,
                                    s.format.channels, s.mono, s.format.bandLayout});
    }

    // Seeks both decoders, then decodes the given number of frames; every call must match between
    // the two. The context names where the seek started.
    void seekAndDecode(int32_t frame, int calls, const std::string& context)
    {
        pair_.seek(frame);
        EXPECT_EQ(pair_.decodeAndCompare(calls, context + " after a seek to " + std::to_string(frame)), calls);
    }

    static constexpr int kFrames = 7;
    BuiltStream stream_;
    DecoderPair pair_;
};

TEST_P(Seeking, ForwardFromTheStartAndBackFromTheMiddle)
{
    seekAndDecode(5, 1, "fresh decoder");
    // After the previous decode the reader sits one frame past the target, which is what each
    // context describes.
    seekAndDecode(2, 2, "from frame 6");
    seekAndDecode(3, 1, "from frame 4");
    seekAndDecode(0, 1, "from frame 4");
    seekAndDecode(6, 1, "from frame 1");
}

TEST_P(Seeking, BackFromTheEndOfTheData)
{
    // Every frame read, then calls past the end, then back to each frame in turn.
    EXPECT_EQ(pair_.decodeAndCompare(kFrames + 3, "to the end and past it"), kFrames + 3);
    // Targets run from 7, one past the last frame, down to -1. Each seek is followed by one
    // decode, so every seek starts from just past the previous target.
    for (int frame = kFrames; frame >= -1; --frame)
        seekAndDecode(frame, 1, "from the end");
    seekAndDecode(kFrames - 1, 3, "from frame 0");
    // Decoding three frames from frame 6 runs past the end, so this seek starts from beyond the
    // data.
    seekAndDecode(1, 1, "from past the end");
}

TEST_P(Seeking, RandomSeeksAndRuns)
{
    Random random(7);
    for (int step = 0; step < 30; ++step) {
        // Targets reach below frame 0 and beyond frame 6, mixing seeks that exist with seeks that
        // do not.
        const int32_t frame = random.uniform(-2, kFrames + 3);
        seekAndDecode(frame, random.uniform(1, 3), "step " + std::to_string(step));
        // Stops at the first failure so that one mismatch does not bury the log under thirty more.
        if (::testing::Test::HasFailure())
            return;
    }
}

// The header claims more frames than the data holds, and the data ends inside the last frame.
TEST_P(Seeking, StreamCutShort)
{
    const SeekStream& s = GetParam();
    const int frameLength = 1 << (s.rateShift + 13);
    for (const bool cutInsideAFrame : {false, true}) {
        std::vector<uint8_t> bytes = stream_.bytes;
        if (cutInsideAFrame)
            bytes.resize(static_cast<size_t>(stream_.frameStarts.back() / 8 + 40));
        const std::string context = cutInsideAFrame ? "data ends inside frame 6" : "header claims 12 frames";
        DecoderPair pair;
        // Just under twelve frame lengths are claimed while seven are written, so seeks aim at
        // frames the data may not hold.
        pair.setUp(bytes, {12 * frameLength - 100, s.format.streamRateShift, s.rateShift, s.format.channels, s.mono,
                           s.format.bandLayout});
        for (const int32_t target : {11, 9, 3, 12, 6, 0, 10, 5}) {
            pair.seek(target);
            // Fewer than two matching calls ends that variant, since later seeks would start from
            // a state already in disagreement.
            if (pair.decodeAndCompare(2, context + ", seek to " + std::to_string(target)) < 2)
                break;
        }
    }
}

// Four formats covering stream rate shifts 0 to 2, one and two channels, mono mix-down and several
// band layouts.
INSTANTIATE_TEST_SUITE_P(DecoderAgainstReference, Seeking,
                         ::testing::Values(SeekStream{{0, 1, 4}, 0, false}, SeekStream{{1, 2, 1}, 1, false},
                                           SeekStream{{2, 2, 3}, 0, true}, SeekStream{{2, 1, 0}, 2, false}));

} // namespace
} // namespace zarrow::reference
