#include "core/decoder/huffman_tree.hpp"

#include <gtest/gtest.h>

#include <random>

#include "core/decoder/tables.hpp"
#include "tests/unit/decoder/decoder_fixtures.hpp"

namespace zarrow::decoder {
namespace {

using test::StreamBytes;

// Bits given in stream order, then enough filler to read past them.
StreamBytes bitsInOrder(std::initializer_list<int> bits)
{
    pack::BitWriter out;
    for (int bit : bits)
        out.writeBit(bit != 0);
    out.writeBits(0, 32);
    return StreamBytes(out);
}

struct TreeCase {
    const char* name;
    std::initializer_list<int> bits;      // description, then the bits decoded with it
    bool withExtraBits;
    std::vector<int32_t> expected;        // decoded values
    int64_t endPosition;                  // reader position after the decodes
};

TEST(HuffmanTree, DecodesTheDescribedTrees)
{
    const TreeCase cases[] = {
        // valueBits 2; inner root; leaf 1 (bits 1, 0); leaf 2 (bits 0, 1). Then the symbols of
        // the codes 0 and 1.
        {"two leaves", {0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, /**/ 0, 1}, false, {1, 2}, 13},
        // valueBits 3; one leaf of symbol 5: decodes without reading.
        {"one leaf", {1, 1, 0, 0, 1, 1, 0, 1}, false, {5, 5}, 8},
        // With extra bits, symbol 5 reads one bit: 6 + bit.
        {"one leaf with extra bits", {1, 1, 0, 0, 1, 1, 0, 1, /**/ 1, 0}, true, {7, 6}, 10},
        // valueBits 4; inner root, leaf 9 on bit 0, leaf 0 on bit 1. Symbol 9 then the raw
        // bits 1, 0: 16 + 1.
        {"extra bits lowest first", {0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, /**/ 0, 1, 0, 1}, true, {17, 0}, 19},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StreamBytes stream = bitsInOrder(c.bits);
        BitReader reader;
        reader.attach(stream.span());
        HuffmanTree tree{};
        ASSERT_EQ(readTree(reader, tree), TreeResult::kTreeRead);
        for (int32_t expected : c.expected)
            EXPECT_EQ(decodeSymbol(reader, tree, c.withExtraBits), expected);
        EXPECT_EQ(reader.position(), c.endPosition);
    }
}

// A tree that was never described is a single leaf of symbol 0; the 4-bit field 0 keeps
// whatever tree is in force.
TEST(HuffmanTree, ValueBitsZeroKeepsTheTree)
{
    const StreamBytes stream = bitsInOrder({0, 0, 0, 0, 1, 0, 1, 0, 1});
    BitReader reader;
    reader.attach(stream.span());
    HuffmanTree tree{};
    EXPECT_EQ(decodeSymbol(reader, tree, true), 0);
    EXPECT_EQ(reader.position(), 0);

    tree[0] = TreeNode{-1, {1, 2}, 0, 0};
    tree[1] = TreeNode{7, {}, 1, 10};
    tree[2] = TreeNode{3, {}, 0, 3};
    EXPECT_EQ(readTree(reader, tree), TreeResult::kTreeKept);
    EXPECT_EQ(decodeSymbol(reader, tree, false), 3);
    EXPECT_EQ(decodeSymbol(reader, tree, false), 7);
    EXPECT_EQ(reader.position(), 6);
}

TEST(HuffmanTree, ExtraBitsRangesFollowTheTable)
{
    const std::pair<int, int32_t> rows[] = {{0, 0},      {3, 3},      {4, 4},      {7, 10},     {8, 12},
                                            {11, 24},    {12, 28},    {15, 52},    {16, 60},    {19, 108},
                                            {60, 131068}, {61, 163836}, {62, 196604}, {63, 229372}};
    for (const auto& [symbol, base] : rows)
        EXPECT_EQ(kExtraBase[symbol], base) << "symbol " << symbol;
    EXPECT_EQ(kExtraBase[63] + (1 << 15) - 1, kBeyondExtraRange - 1);
}

void writeLeaf(pack::BitWriter& out, uint32_t symbol, int valueBits)
{
    out.writeBit(true);
    out.writeBits(symbol, valueBits);
}

// Symbols above 63 have no extra-bits range: decoded with extra bits they give the value past
// every range and read nothing more.
TEST(HuffmanTree, SymbolAbove63WithExtraBitsReadsNothingMore)
{
    for (uint32_t symbol : {64u, 68u, 32767u}) {
        SCOPED_TRACE(symbol);
        pack::BitWriter out;
        out.writeBits(15, 4);
        writeLeaf(out, symbol, 15);
        out.writeBits(0xFFFF, 16);
        const StreamBytes stream(out);
        BitReader reader;
        reader.attach(stream.span());
        HuffmanTree tree{};
        ASSERT_EQ(readTree(reader, tree), TreeResult::kTreeRead);
        EXPECT_EQ(decodeSymbol(reader, tree, false), int32_t(symbol));
        EXPECT_EQ(decodeSymbol(reader, tree, true), kBeyondExtraRange);
        EXPECT_EQ(reader.consumedBits(), 20);
    }
}

// 255 nodes is the largest tree; a description that needs a 257th node slot is cut off there
// and leaves the single leaf of symbol 0, so decoding never loops or leaves the node array.
TEST(HuffmanTree, DescriptionsOfMoreThan256NodesAreRefused)
{
    const auto describe = [](int innerNodes) {
        // A left spine of inner nodes, every child 1 a leaf, the last child 0 a leaf.
        pack::BitWriter out;
        out.writeBits(8, 4);
        for (int i = 0; i < innerNodes; ++i)
            out.writeBit(false);
        for (int i = 0; i <= innerNodes; ++i)
            writeLeaf(out, static_cast<uint32_t>(i % 200), 8);
        out.writeBits(0xFFFF, 16);
        return StreamBytes(out);
    };

    const StreamBytes largest = describe(127); // 255 nodes
    BitReader reader;
    reader.attach(largest.span());
    HuffmanTree tree{};
    ASSERT_EQ(readTree(reader, tree), TreeResult::kTreeRead);
    EXPECT_EQ(decodeSymbol(reader, tree, false), 127); // bit 1 at the root: the last leaf written
    for (int count : {128, 300}) {
        SCOPED_TRACE(count);
        const StreamBytes tooLarge = describe(count);
        reader.attach(tooLarge.span());
        EXPECT_EQ(readTree(reader, tree), TreeResult::kTreeTooLarge);
        const int64_t before = reader.consumedBits();
        EXPECT_EQ(decodeSymbol(reader, tree, true), 0);
        EXPECT_EQ(reader.consumedBits(), before);
    }

    // Endless inner nodes, as the repeated last word of an all-zero stream gives: refused too.
    const StreamBytes zeros(std::vector<uint8_t>{0x0F, 0x00, 0x00, 0x00});
    reader.attach(zeros.span());
    EXPECT_EQ(readTree(reader, tree), TreeResult::kTreeTooLarge);
}

// Decoding through the 8-bit lookup reads the same bits and loads the same words at the same
// moments as the walk one bit per step, also for codes longer than 8 bits, with extra bits, and
// through the end of the data where the last word repeats. So does decoding through a
// BitWindow, opened on the reader for a run of symbols and reads and stored back into it.
TEST(HuffmanTree, LookupAndWindowDecodeExactlyAsTheWalk)
{
    std::mt19937 random(21);
    int windowRuns = 0;
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        pack::SymbolCounts counts;
        const int symbols = 1 + int(random() % 100);
        for (int i = 0; i < symbols; ++i)
            counts[int32_t(random() % 64)] += 1 + (random() % 4 == 0 ? random() % 100000 : random() % 5);
        const pack::HuffmanCode code = pack::HuffmanCode::fromCounts(counts, uint32_t(random()));
        pack::BitWriter out;
        out.writeBits(uint32_t(random() % 16), 4);
        code.writeDescription(out);
        for (int i = 0, n = int(random() % 300); i < n; ++i)
            out.writeBit(random() % 2 != 0);
        const StreamBytes stream(out);
        BitReader walked, looked, windowed;
        walked.attach(stream.span());
        looked.attach(stream.span());
        windowed.attach(stream.span());
        ASSERT_EQ(walked.readBits(4), looked.readBits(4));
        windowed.readBits(4);
        HuffmanTree tree{};
        ASSERT_EQ(readTree(walked, tree), TreeResult::kTreeRead);
        readTree(looked, tree);
        readTree(windowed, tree);
        TreeLookup lookup;
        buildLookup(tree, lookup);
        for (int i = 0; i < 120;) {
            BitWindow window(windowed);
            for (const int end = std::min(120, i + 1 + int(random() % 8)); i < end; ++i) {
                const bool extra = i % 3 == 0;
                const int32_t symbol = decodeSymbol(walked, tree, extra);
                ASSERT_EQ(decodeSymbol(looked, tree, lookup, extra), symbol) << i;
                ASSERT_EQ(decodeSymbol(window, tree, lookup, extra), symbol) << i;
                ASSERT_EQ(looked.consumedBits(), walked.consumedBits()) << i;
                ASSERT_EQ(looked.position(), walked.position()) << i;
                ASSERT_EQ(looked.endOfData(), walked.endOfData()) << i;
                if (i % 4 != 3) { // some runs end on a symbol, others on a read
                    const uint32_t bits = walked.readBits(i % 5);
                    ASSERT_EQ(looked.readBits(i % 5), bits) << i;
                    ASSERT_EQ(window.readBits(i % 5), bits) << i;
                }
            }
            window.storeTo(windowed);
            ++windowRuns;
            ASSERT_EQ(windowed.consumedBits(), walked.consumedBits()) << i;
            ASSERT_EQ(windowed.position(), walked.position()) << i;
            ASSERT_EQ(windowed.endOfData(), walked.endOfData()) << i;
            ASSERT_EQ(windowed.readBits(16), walked.readBits(16)) << i; // the bits in hand
            looked.readBits(16);
        }
    }
    EXPECT_GT(windowRuns, 200 * 13);
}

} // namespace
} // namespace zarrow::decoder
