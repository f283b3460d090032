// Random streams of every band layout, channel count and rate order, decoded from the start to
// beyond their end by both decoders, every sample compared.

#include <gtest/gtest.h>

#include <string>

#include "decoder_pair.hpp"
#include "random_streams.hpp"

namespace zarrow::reference {
namespace {

struct Shape {
    int streamRateShift;
    int rateShift;
    int channels;
    bool mono;
};

std::string describe(int layout, const Shape& s)
{
    return "layout " + std::to_string(layout) + ", p " + std::to_string(s.streamRateShift) + ", q " +
           std::to_string(s.rateShift) + ", " + std::to_string(s.channels) + " channel(s)" + (s.mono ? " to mono" : "");
}

TEST(DecoderAgainstReference, EveryLayoutRateOrderAndChannelSetting)
{
    std::vector<Shape> shapes;
    for (int p = 0; p <= 2; ++p)
        for (int q = 0; q <= p; ++q) {
            shapes.push_back({p, q, 1, false});
            shapes.push_back({p, q, 2, false});
            shapes.push_back({p, q, 2, true});
        }
    uint32_t seed = 1;
    for (int layout = 0; layout <= 4; ++layout) {
        for (const Shape& shape : shapes) {
            Random random(seed++);
            const pack::StreamFormat format{shape.streamRateShift, shape.channels, layout};
            StreamRecipe recipe;
            recipe.frames = 4;
            recipe.maxJunkBits = 20;
            // Every other stream keeps trees from frame to frame where that is cheaper.
            recipe.writer.treeReuse = seed % 2 == 0 ? pack::TreeReuse::whenCheaper : pack::TreeReuse::unusedOnly;
            recipe.limits.maxLevelByte = shape.mono && shape.channels == 2 ? 29 : 30;
            const BuiltStream stream = randomStream(format, random, recipe);

            DecoderPair pair;
            const int frameLength = 1 << (shape.rateShift + 13);
            pair.setUp(stream.bytes, {recipe.frames * frameLength - 7, shape.streamRateShift, shape.rateShift,
                                      shape.channels, shape.mono, layout});
            // Four frames, then two calls past the end of the data.
            ASSERT_EQ(pair.decodeAndCompare(recipe.frames + 2, describe(layout, shape)), recipe.frames + 2);
        }
    }
}

// An order above the stream's own is lowered to it.
TEST(DecoderAgainstReference, RequestedOrderAboveTheStreamsIsLowered)
{
    Random random(99);
    const pack::StreamFormat format{1, 2, 2};
    const BuiltStream stream = randomStream(format, random, StreamRecipe{});
    DecoderPair pair;
    pair.setUp(stream.bytes, {3 * 16384 + 1, 1, 2, 2, false, 2});
    EXPECT_EQ(pair.reference().rateShift, 1);
    EXPECT_EQ(pair.decodeAndCompare(5, "order 2 asked of an order-1 stream"), 5);
}

} // namespace
} // namespace zarrow::reference
