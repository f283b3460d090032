#include <gtest/gtest.h>

#include <climits>
#include <numeric>

#include "core/container/container_header.hpp"
#include "core/container/raw_decoder.hpp"
#include "tests/unit/container/container_fixtures.hpp"

namespace zarrow {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes decode(std::span<const uint8_t> file, int32_t start, size_t count)
{
    RawDecoder decoder(file);
    decoder.rawDecoderReset();
    decoder.setReadPosition(start);
    Bytes out(count);
    for (uint8_t& b : out)
        b = decoder.rawNextByte();
    return out;
}

TEST(RawDecoder, DecodesLiteralsAndCopies)
{
    struct Case {
        const char* name;
        Bytes packed;
        Bytes expected;
    };
    const Case cases[] = {
        {"three literals", {0xc3, 0x8a, 0x1d, 0x03}, {0x61, 0x62, 0x63}},
        {"copy shorter distance than length", {0xc3, 0x8a, 0x19, 0x02, 0x00}, {0x61, 0x62, 0x61, 0x62, 0x61, 0x62}},
        {"copy from before the first byte", {0x04, 0x00, 0x00}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ExactBytes file(c.packed);
        EXPECT_EQ(decode(file.span(), 0, c.expected.size()), c.expected);
    }
}

// The packed bytes sit at the end of the file; once they run out every bit reads as zero, so
// each further token is a one-byte copy at distance 1.
TEST(RawDecoder, ReadsZerosPastTheEndOfTheFile)
{
    const test::ExactBytes file(Bytes{0xc3, 0x8a, 0x1d, 0x03});
    EXPECT_EQ(decode(file.span(), 0, 10), (Bytes{'a', 'b', 'c', 'c', 'c', 'c', 'c', 'c', 'c', 'c'}));

    for (int32_t start : {4, 1000, INT32_MAX - 1, INT32_MAX}) {
        SCOPED_TRACE(start);
        const Bytes out = decode(file.span(), start, 200);
        EXPECT_EQ(std::accumulate(out.begin(), out.end(), 0), 0);
    }
}

// The unpack writer pulls the raw bytes in batches and keeps the read position in StreamInfo
// between them; the bits already in hand and the copy under way carry over.
TEST(RawDecoder, BatchesContinueWhereTheLastOneStopped)
{
    std::vector<pack::Chunk> chunks = test::sampleChunks();
    chunks[2] = pack::rawChunk(6, Bytes{0xc3, 0x8a, 0x19, 0x02, 0x00});
    const std::vector<uint8_t> file = pack::writeContainer(chunks);
    StreamInfo info;
    ASSERT_EQ(parseContainerHeader(file, info), HeaderResult::Ok);

    RawDecoder decoder(file);
    decoder.rawDecoderReset();
    Bytes out;
    for (int batch : {3, 1, 2}) { // the first boundary falls inside the copy of four
        decoder.setReadPosition(info.rawStreamOffset);
        for (int i = 0; i < batch; ++i)
            out.push_back(decoder.rawNextByte());
        info.rawStreamOffset = decoder.readPosition();
    }
    EXPECT_EQ(out, (Bytes{0x61, 0x62, 0x61, 0x62, 0x61, 0x62}));
}

TEST(RawDecoder, ReadsBitsLeastSignificantFirst)
{
    const test::ExactBytes file(Bytes{0xb5, 0x3c, 0xff, 0x01});
    RawDecoder decoder(file.span());
    decoder.rawDecoderReset();
    EXPECT_EQ(decoder.rawReadBits(1), 1u);
    EXPECT_EQ(decoder.rawReadBits(3), 2u);       // 0xb5 = 1011 0101: bits 1..3 are 0, 1, 0
    EXPECT_EQ(decoder.rawReadBits(16), 0xf3cbu); // 1011, then 0x3c, then the low nibble of 0xff
    EXPECT_EQ(decoder.rawReadBits(12), 0x01fu);
    EXPECT_EQ(decoder.rawReadBits(16), 0u);
}

} // namespace
} // namespace zarrow
