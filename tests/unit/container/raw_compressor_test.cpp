/*
 * Round-trip tests for the raw packer. Each input is packed into a whole container file, then read
 * back through RawDecoder in batches, the way the unpack writer reads it. Batch boundaries land
 * inside tokens, so decoder state must carry over between batches. Other tests pin the exact
 * packed bytes of small streams and the 1024-byte reach of copies.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/container/container_header.hpp"
#include "core/container/raw_decoder.hpp"
#include "pack/container/raw_compressor.hpp"
#include "tests/unit/container/container_fixtures.hpp"

namespace zarrow {
namespace {

using Bytes = std::vector<uint8_t>;

// The modulo keeps each byte below alphabet, so an alphabet of 4 gives only values 0 to 3; a fixed
// seed makes the data repeatable.
Bytes randomBytes(size_t count, uint32_t seed, int alphabet = 256)
{
    std::mt19937 rng(seed);
    Bytes out(count);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(rng() % alphabet);
    return out;
}

// Whole copies are appended and the excess trimmed, so the last copy may be partial: a 63-byte
// unit grown to 5000 bytes ends with 23 of its bytes.
Bytes repeated(const Bytes& unit, size_t count)
{
    Bytes out;
    while (out.size() < count)
        out.insert(out.end(), unit.begin(), unit.end());
    out.resize(count);
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Packs raw into a whole file, then reads it back the way the unpack writer does: from the
// header's read position, in batches whose sizes cycle through batchSizes.
Bytes roundTrip(const Bytes& raw, std::span<const size_t> batchSizes)
{
    std::vector<pack::Chunk> chunks = test::sampleChunks();
    chunks[2] = pack::packedRawChunk(raw);
    const test::ExactBytes file(pack::writeContainer(chunks));
    StreamInfo info;
    // A header that fails to parse yields an empty result, which differs from any non-empty input.
    if (parseContainerHeader(file.span(), info) != HeaderResult::Ok)
        return {};
    RawDecoder decoder(file.span());
    decoder.rawDecoderReset();
    Bytes out;
    out.reserve(info.rawLength);
    for (size_t batch = 0; info.rawLength > 0; ++batch) {
        // Takes the plan's next size but never more than what remains: with 10 bytes and plan 1,
        // 2, 3, 5 the batches are 1, 2, 3 and 4.
        const auto count = std::min<int32_t>(info.rawLength, batchSizes[batch % batchSizes.size()]);
        // One decoder serves every batch, so only the read position is handed over: it is set from
        // StreamInfo before each batch and saved back after it.
        decoder.setReadPosition(info.rawStreamOffset);
        for (int32_t i = 0; i < count; ++i)
            out.push_back(decoder.rawNextByte());
        info.rawStreamOffset = decoder.readPosition();
        info.rawLength -= count;
    }
    return out;
}

TEST(RawCompressor, RoundTripsRandomAndStructuredData)
{
    const Bytes text = test::textBytes("the quick brown fox jumps over the lazy dog; ");
    struct Case {
        const char* name;
        Bytes raw;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {0x7f}},
        {"one zero byte", {0}},
        {"random", randomBytes(20000, 1)},
        {"random over four symbols", randomBytes(20000, 2, 4)},
        {"zeros", Bytes(10000, 0)},
        {"one repeated byte", Bytes(5000, 0xee)},
        {"period 2", repeated({1, 2}, 3000)},
        {"period 63", repeated(randomBytes(63, 3), 5000)},
        {"period 65", repeated(randomBytes(65, 4), 5000)},
        {"period 1024", repeated(randomBytes(1024, 5), 5000)},
        {"period 1025", repeated(randomBytes(1025, 6), 5000)},
        {"text", repeated(text, 7777)},
        {"wave header, audio-like noise, trailer", test::sampleRawBytes()},
        {"runs and noise mixed",
         concat({Bytes(300, 9), randomBytes(700, 7), Bytes(70, 1), repeated(text, 2000), randomBytes(1500, 8, 3)})},
    };
    // The first plan reads everything in one batch; the others split the stream at tiny, near-64
    // and uneven sizes.
    const size_t batchPlans[][4] = {{1 << 30, 1 << 30, 1 << 30, 1 << 30}, {1, 2, 3, 5}, {63, 64, 65, 4096}, {7, 1000, 1, 61}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& plan : batchPlans)
            EXPECT_EQ(roundTrip(c.raw, plan), c.raw);
    }
}

TEST(RawCompressor, RoundTripsALargeMixedFile)
{
    Bytes raw;
    std::mt19937 rng(42);
    while (raw.size() < (1u << 20)) {
        // Each piece is either up to 2999 random bytes over an alphabet of 1 to 256 values, or a
        // run of one byte up to 499 long; the total stops at 1 MiB or a little past it.
        const Bytes piece = (rng() % 2) ? randomBytes(rng() % 3000, rng(), 1 + rng() % 256) : Bytes(rng() % 500, rng() & 0xff);
        raw.insert(raw.end(), piece.begin(), piece.end());
    }
    const size_t plan[] = {4096, 4093, 17};
    EXPECT_EQ(roundTrip(raw, plan), raw);
}

// The packed form of the three worked streams is exactly what the packer writes for them.
TEST(RawCompressor, WritesTheShortestTokens)
{
    EXPECT_EQ(pack::compressRaw(Bytes{0x61, 0x62, 0x63}), (Bytes{0xc3, 0x8a, 0x1d, 0x03}));
    EXPECT_EQ(pack::compressRaw(Bytes{0x61, 0x62, 0x61, 0x62, 0x61, 0x62}), (Bytes{0xc3, 0x8a, 0x19, 0x02, 0x00}));
    EXPECT_EQ(pack::compressRaw(Bytes{0, 0, 0}), (Bytes{0x04, 0x00, 0x00}));
    EXPECT_TRUE(pack::compressRaw({}).empty());
}

// A block in which no two-byte pair repeats: it packs as literals, and a second copy of it
// packs as 64-byte copies only while it lies within 1024 bytes.
TEST(RawCompressor, CopiesReachBackExactly1024Bytes)
{
    Bytes block(1024);
    for (size_t i = 0; i < block.size(); ++i) // step 1, 3, 5, 7 in each quarter: all pairs differ
        block[i] = static_cast<uint8_t>((i % 256) * (2 * (i / 256) + 1));
    // Literals cost 9 bits and copies 17, rounded up to whole bytes: 1024 literals take 1152
    // bytes.
    const auto packedBits = [](size_t literals, size_t copies) { return (literals * 9 + copies * 17 + 7) / 8; };

    EXPECT_EQ(pack::compressRaw(block).size(), packedBits(1024, 0));
    // The second copy packs as 16 copies of 64 bytes: 9216 plus 272 bits, 1186 bytes.
    EXPECT_EQ(pack::compressRaw(concat({block, block})).size(), packedBits(1024, 16));
    // The extra byte puts the second block 1025 bytes back, beyond reach, so all 2049 bytes pack
    // as literals.
    EXPECT_EQ(pack::compressRaw(concat({block, Bytes{1}, block})).size(), packedBits(2049, 0));
}

} // namespace
} // namespace zarrow
