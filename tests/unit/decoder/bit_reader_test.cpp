#include "core/decoder/bit_reader.hpp"

#include <gtest/gtest.h>

#include "tests/unit/decoder/decoder_fixtures.hpp"

namespace zarrow::decoder {
namespace {

using test::StreamBytes;

void writeSync(pack::BitWriter& out)
{
    out.writeBits(kSyncFirst, 16);
    out.writeBits(kSyncSecond, 16);
}

// Junk bits that hold no sync half, so only the written syncs can be found.
void writeJunk(pack::BitWriter& out, int count)
{
    for (int i = 0; i < count; ++i)
        out.writeBit(i % 3 == 0);
}

TEST(BitReader, ReadsLowestBitFirstAcrossWords)
{
    const StreamBytes stream(std::vector<uint8_t>{0x34, 0x12, 0xCD, 0xAB});
    BitReader reader;
    reader.attach(stream.span());
    EXPECT_EQ(reader.readBits(4), 0x4u);
    EXPECT_EQ(reader.readBits(16), 0xD123u);
    EXPECT_EQ(reader.readBits(0), 0u);
    EXPECT_EQ(reader.readBits(12), 0xABCu);
}

TEST(BitReader, FindsASyncAtAnyBitOffset)
{
    for (int offset : {0, 1, 5, 15, 16, 21, 47}) {
        SCOPED_TRACE(offset);
        pack::BitWriter out;
        writeJunk(out, offset);
        writeSync(out);
        out.writeBits(0x2A5, 10);
        writeJunk(out, 40);
        const StreamBytes stream(out);
        BitReader reader;
        reader.attach(stream.span());
        ASSERT_TRUE(reader.findNextSync());
        EXPECT_EQ(reader.position(), offset);
        EXPECT_FALSE(reader.endOfData());
        reader.skipSync();
        EXPECT_EQ(reader.position(), offset + 32);
        EXPECT_EQ(reader.readBits(10), 0x2A5u);
    }
}

TEST(BitReader, PassesOverAFalseSyncStart)
{
    pack::BitWriter out;
    writeJunk(out, 3);
    out.writeBits(kSyncFirst, 16);
    out.writeBits(0x5448, 16); // one bit off the second half
    writeJunk(out, 8);         // the real sync starts 40 bits after the false one
    writeSync(out);
    writeJunk(out, 40);
    const StreamBytes stream(out);
    BitReader reader;
    reader.attach(stream.span());
    ASSERT_TRUE(reader.findNextSync());
    EXPECT_EQ(reader.position(), 43);
}

// endOfData rises when the last word is loaded, while bits of it are still unread; those
// bits still come out right, and reads past the end repeat the last word. A read of no bits
// still loads a word when 15 or fewer are in hand.
TEST(BitReader, EndOfDataRisesWithTheLastWordLoaded)
{
    const StreamBytes stream(std::vector<uint8_t>{0x11, 0x11, 0x22, 0x22, 0x33, 0xA3, 0x99});
    BitReader reader;
    reader.attach(stream.span());
    EXPECT_EQ(reader.readBits(4), 0x1u);
    EXPECT_FALSE(reader.endOfData());
    EXPECT_EQ(reader.readBits(16), 0x2111u); // loads word 1
    EXPECT_FALSE(reader.endOfData());
    EXPECT_EQ(reader.readBits(16), 0x3222u); // loads word 2, the last
    EXPECT_TRUE(reader.endOfData());
    EXPECT_EQ(reader.readBits(12), 0xA33u);
    EXPECT_EQ(reader.consumedBits(), 48);
    EXPECT_EQ(reader.position(), 16); // the word index stays on the last word: 2 loads behind
    EXPECT_EQ(reader.readBits(0), 0u);
    EXPECT_EQ(reader.readBits(16), 0xA333u); // the last word again; the odd byte is no word
    EXPECT_EQ(reader.readBits(16), 0xA333u);
}

TEST(BitReader, EmptyStreamReadsZerosAndFindsNothing)
{
    for (size_t size : {0, 1}) {
        const StreamBytes stream(std::vector<uint8_t>(size, 0x5A));
        BitReader reader;
        reader.attach(stream.span());
        EXPECT_EQ(reader.readBits(16), 0u);
        EXPECT_TRUE(reader.endOfData());
        EXPECT_FALSE(reader.findNextSync());
        EXPECT_FALSE(reader.findPreviousSync());
        EXPECT_EQ(reader.readBits(7), 0u);
    }
}

// Once endOfData is set a forward search finds only a sync that begins right where it starts;
// the backward search clears it.
TEST(BitReader, SearchWithEndOfDataSetFindsOnlyASyncInPlace)
{
    pack::BitWriter out;
    writeJunk(out, 40);
    writeSync(out);
    writeJunk(out, 24);
    const StreamBytes stream(out);
    BitReader reader;
    reader.attach(stream.span());
    ASSERT_TRUE(reader.findNextSync());
    reader.skipSync();
    EXPECT_FALSE(reader.findNextSync()); // runs into the end
    EXPECT_TRUE(reader.endOfData());
    EXPECT_FALSE(reader.findNextSync());
    EXPECT_TRUE(reader.endOfData());

    ASSERT_TRUE(reader.findPreviousSync()); // clears endOfData
    EXPECT_EQ(reader.position(), 40);
    EXPECT_FALSE(reader.endOfData());
}

// The forward search gives up as soon as the last word is loaded, so a sync that ends in the
// last word is not found by sliding onto it; the backward search finds it.
TEST(BitReader, ForwardSearchMissesASyncEndingInTheLastWord)
{
    pack::BitWriter out;
    writeJunk(out, 40);
    writeSync(out);
    writeJunk(out, 8);
    const StreamBytes stream(out);
    BitReader reader;
    reader.attach(stream.span());
    EXPECT_FALSE(reader.findNextSync());
    EXPECT_TRUE(reader.endOfData());
    ASSERT_TRUE(reader.findPreviousSync());
    EXPECT_EQ(reader.position(), 40);
}

struct SyncLayout {
    pack::BitWriter bits;
    std::vector<int64_t> syncs;
};

SyncLayout syncsAt(std::initializer_list<int> gaps, int tail)
{
    SyncLayout layout;
    for (int gap : gaps) {
        writeJunk(layout.bits, gap);
        layout.syncs.push_back(layout.bits.bitPosition());
        writeSync(layout.bits);
    }
    writeJunk(layout.bits, tail);
    return layout;
}

TEST(BitReader, BackwardSearchStepsFromSyncToSync)
{
    const SyncLayout layout = syncsAt({0, 9, 1, 77, 30, 18}, 40);
    const StreamBytes stream(layout.bits);
    BitReader reader;
    reader.attach(stream.span());
    ASSERT_TRUE(reader.findNextSync());
    for (size_t k = 1; k < layout.syncs.size(); ++k) {
        reader.skipSync();
        ASSERT_TRUE(reader.findNextSync());
        ASSERT_EQ(reader.position(), layout.syncs[k]);
    }
    for (size_t k = layout.syncs.size() - 1; k-- > 0;) {
        ASSERT_TRUE(reader.findPreviousSync());
        EXPECT_EQ(reader.position(), layout.syncs[k]);
    }
    // The block at bit 0 includes bit 0 itself: the first sync finds itself again.
    ASSERT_TRUE(reader.findPreviousSync());
    EXPECT_EQ(reader.position(), 0);
}

// From the end of the data, where the last word is already loaded, the backward search still
// starts right behind the reader and finds the last sync.
TEST(BitReader, BackwardSearchFromTheEndFindsTheLastSync)
{
    for (int tail : {0, 3, 16, 29, 60}) {
        SCOPED_TRACE(tail);
        const SyncLayout layout = syncsAt({10, 50, 20}, tail);
        const StreamBytes stream(layout.bits);
        BitReader reader;
        reader.attach(stream.span());
        while (reader.findNextSync())
            reader.skipSync();
        ASSERT_TRUE(reader.endOfData());
        ASSERT_TRUE(reader.findPreviousSync());
        EXPECT_EQ(reader.position(), layout.syncs.back());
    }
}

TEST(BitReader, BackwardSearchWithoutAnEarlierSyncLeavesTheReaderAlone)
{
    const SyncLayout layout = syncsAt({40}, 40);
    const StreamBytes stream(layout.bits);
    BitReader reader;
    reader.attach(stream.span());
    ASSERT_TRUE(reader.findNextSync());
    ASSERT_EQ(reader.position(), 40);
    EXPECT_FALSE(reader.findPreviousSync());
    EXPECT_EQ(reader.position(), 40);
    EXPECT_FALSE(reader.endOfData());
    reader.skipSync();
    EXPECT_EQ(reader.position(), 72);
}

} // namespace
} // namespace zarrow::decoder
