// What carries over from one set-up to the next: the trees of the same decoder object (a fresh
// object starts with all-zero trees), the noise generator state when decoders share one, and
// nothing of the end-of-data flag.

#include <gtest/gtest.h>

#include "decoder_pair.hpp"
#include "random_streams.hpp"

namespace zarrow::reference {
namespace {

// Stream A: three frames. Stream B: junk, then a frame that keeps all four trees of A's last
// frame (same content), then a frame of its own.
TEST(DecoderAgainstReference, SecondSetUpKeepsTheTreesAndStartsWithoutEndOfData)
{
    const pack::StreamFormat format{1, 2, 1};
    Random random(61);
    pack::StreamWriter writer(format);
    pack::FrameContent last;
    pack::FrameReport endOfA;
    for (int i = 0; i < 3; ++i) {
        last = randomFrame(format, random, ContentLimits{});
        endOfA = writer.writeFrame(last);
    }
    writer.writeJunk(0x0A5A, 13);
    const pack::TreeChoice keep = pack::TreeChoice::keepPrevious;
    writer.writeFrame(last, {keep, keep, keep, keep});
    writer.writeFrame(randomFrame(format, random, ContentLimits{}));
    const std::vector<uint8_t> streamA = sliceBits(writer.bits(), 0, endOfA.endPosition);
    const std::vector<uint8_t> streamB = sliceBits(writer.bits(), endOfA.endPosition, writer.bits().bitPosition());
    const StreamSetUp setUpA{3 * 16384, 1, 1, 2, false, 1};
    const StreamSetUp setUpB{2 * 16384, 1, 1, 2, false, 1};

    DecoderPair carried;
    carried.setUp(streamA, setUpA);
    ASSERT_EQ(carried.decodeAndCompare(4, "stream A"), 4);
    ASSERT_TRUE(carried.reference().endOfData());
    carried.setUp(streamB, setUpB);
    ASSERT_EQ(carried.decodeAndCompare("stream B after A"), FrameMatch::same);
    EXPECT_EQ(carried.reference().readerFrame, 1); // the frame after the junk was found
    const uint64_t withCarriedTrees = carried.lastChecksum();
    EXPECT_EQ(carried.decodeAndCompare(2, "stream B after A"), 2);

    DecoderPair fresh;
    fresh.setUp(streamB, setUpB);
    ASSERT_EQ(fresh.decodeAndCompare("stream B alone"), FrameMatch::same);
    EXPECT_NE(fresh.lastChecksum(), withCarriedTrees); // all-zero trees read the frame otherwise
    EXPECT_EQ(fresh.decodeAndCompare(2, "stream B alone"), 2);
}

// Decoders that share a generator state draw different noise tables, one after the other;
// decoders with fresh states draw the same.
TEST(DecoderAgainstReference, SharedNoiseSeedVersusFreshSeeds)
{
    const pack::StreamFormat format{0, 1, 2};
    Random random(62);
    StreamRecipe recipe;
    recipe.frames = 2;
    const BuiltStream stream = randomStream(format, random, recipe);
    const StreamSetUp setUp{2 * 8192, 0, 0, 1, false, 2};

    NoiseSeed productionSeed;
    uint32_t referenceSeed = 0;
    DecoderPair first(productionSeed, referenceSeed);
    DecoderPair second(productionSeed, referenceSeed);
    DecoderPair fresh;
    first.setUp(stream.bytes, setUp);
    second.setUp(stream.bytes, setUp);
    fresh.setUp(stream.bytes, setUp);

    ASSERT_EQ(first.decodeAndCompare("first of two sharing a seed"), FrameMatch::same);
    ASSERT_EQ(second.decodeAndCompare("second of two sharing a seed"), FrameMatch::same);
    ASSERT_EQ(fresh.decodeAndCompare("fresh seed"), FrameMatch::same);
    EXPECT_NE(first.lastChecksum(), second.lastChecksum());
    EXPECT_EQ(first.lastChecksum(), fresh.lastChecksum());

    // A set-up again on the first object goes on with the shared generator.
    first.setUp(stream.bytes, setUp);
    EXPECT_EQ(first.decodeAndCompare(3, "third set-up on the shared seed"), 3);
    EXPECT_EQ(second.decodeAndCompare(2, "second, on"), 2);
}

} // namespace
} // namespace zarrow::reference
