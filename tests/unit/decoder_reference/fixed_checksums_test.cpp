// Fixed streams with the checksum of every decoded block. The numbers were taken from a run in
// which the production decoder and the reference decoder agreed on every sample of these
// streams; the test compares both decoders again and both against the numbers, so that a
// change that moves both alike is caught too. Each stream's bytes are checksummed first: if
// the stream writer changes its output, that check fails and the numbers must be taken anew
// from agreeing decoders.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "decoder_pair.hpp"
#include "random_streams.hpp"

namespace zarrow::reference {
namespace {

uint64_t fnv1a(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 1469598103934665603ull;
    for (const uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

constexpr int kFixtureCalls = 5; // four frames and one call past the end

struct Fixture {
    uint32_t seed;
    pack::StreamFormat format;
    int rateShift;
    bool mono;
    uint64_t streamChecksum;
    std::array<uint64_t, kFixtureCalls> blockChecksums;
};

const Fixture kFixtures[] = {
    {1, {2, 1, 0}, 2, false, 0x788e7915c260b763ull,
     {0x09415987d90f12b8ull, 0xd2b8c5a6c7d0372full, 0xacf2d3a085e19447ull, 0xcc1ded4e19036047ull, 0x02a97b3e1bf6bca8ull}},
    {2, {2, 2, 2}, 1, true, 0xfd5c397efe25d313ull,
     {0xd69c5e2888c6e1deull, 0x136d2d196e3d8863ull, 0xf3af8680c9b57dcaull, 0xa2c96b47f0513550ull, 0x232c2c4a5aa7fceaull}},
    {3, {1, 2, 4}, 0, false, 0xa54b87f4106d0daeull,
     {0x9ffb4ec04cbd5167ull, 0x3e1b7138ff95c6feull, 0x77ac9cd53ddced93ull, 0x91ff9782952a6469ull, 0x2bf0ce90d074d110ull}},
};

TEST(DecoderAgainstReference, FixedStreamsKeepTheirChecksums)
{
    for (const Fixture& f : kFixtures) {
        const std::string context = "fixture " + std::to_string(f.seed);
        Random random(f.seed);
        StreamRecipe recipe;
        recipe.frames = kFixtureCalls - 1;
        recipe.maxJunkBits = 24;
        recipe.writer.treeReuse = pack::TreeReuse::whenCheaper;
        recipe.limits.maxLevelByte = 24;
        const BuiltStream stream = randomStream(f.format, random, recipe);
        EXPECT_EQ(fnv1a(stream.bytes), f.streamChecksum) << context << ": the stream writer's output changed";

        DecoderPair pair;
        pair.setUp(stream.bytes, {(kFixtureCalls - 1) << (13 + f.rateShift), f.format.streamRateShift, f.rateShift,
                                  f.format.channels, f.mono, f.format.bandLayout});
        for (int call = 0; call < kFixtureCalls; ++call) {
            ASSERT_EQ(pair.decodeAndCompare(context), FrameMatch::same);
            EXPECT_EQ(pair.lastChecksum(), f.blockChecksums[call]) << context << ", call " << call;
        }
    }
}

} // namespace
} // namespace zarrow::reference
