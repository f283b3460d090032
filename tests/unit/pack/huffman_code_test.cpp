/*
 * Tests HuffmanCode's description format bit by bit and its code lengths. It then round-trips
 * descriptions and symbols, with and without extra bits, through the reference reader. Further
 * cases cover random alphabets, variant numbers that alter the description without changing
 * lengths, Fibonacci counts that force the length limit, and inputs a description cannot hold.
 */
#include "pack/stream/huffman_code.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

#include "pack/stream/extra_bits.hpp"
#include "reference_reader.hpp"

namespace zarrow::pack {
namespace {

std::vector<bool> bitsOf(const BitWriter& out)
{
    std::vector<bool> bits;
    for (int64_t x = 0; x < out.bitPosition(); ++x)
        bits.push_back(out.bitAt(x));
    return bits;
}

TEST(HuffmanCode, TwoLeafDescriptionHasTheExactBits)
{
    // Symbols 1 and 2 equally often: inner root, leaf 1 on bit 0, leaf 2 on bit 1.
    const HuffmanCode code = HuffmanCode::fromCounts({{1, 5}, {2, 5}});
    BitWriter out;
    code.writeDescription(out);
    // valueBits 2 (0, 1, 0, 0), then 0, 1, 1, 0, 1, 0, 1.
    EXPECT_EQ(bitsOf(out), (std::vector<bool>{0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1}));
    // descriptionBits must predict the written size: 4 + 3 flags + 2 * 2 symbol bits = 11.
    EXPECT_EQ(code.descriptionBits(), out.bitPosition());

    BitWriter symbols;
    code.writeSymbol(symbols, 1);
    code.writeSymbol(symbols, 2);
    // Both leaves are one bit deep, so symbol 1 costs the bit 0 and symbol 2 the bit 1.
    EXPECT_EQ(bitsOf(symbols), (std::vector<bool>{0, 1}));
}

TEST(HuffmanCode, OneLeafTreeCostsNoBitsPerSymbol)
{
    const HuffmanCode code = HuffmanCode::fromCounts({{5, 100}});
    BitWriter out;
    code.writeDescription(out);
    // valueBits 3 (1, 1, 0, 0), leaf flag 1, symbol 5 (1, 0, 1).
    EXPECT_EQ(bitsOf(out), (std::vector<bool>{1, 1, 0, 0, 1, 1, 0, 1}));
    // A lone leaf is the root itself, so its code has length zero.
    EXPECT_EQ(code.codeLength(5), 0);
    EXPECT_EQ(code.cost({{5, 100}}), 0u);

    BitWriter values;
    code.writeSymbol(values, 5);
    code.writeValue(values, 7); // symbol 5 stands for 6 and 7: one extra bit
    // Only the extra bit of value 7 appears in the output. base(5) is 6, so that bit is 1.
    EXPECT_EQ(bitsOf(values), (std::vector<bool>{1}));
}

TEST(HuffmanCode, NoSymbolsGiveTheOneLeafTreeOfZero)
{
    const HuffmanCode code = HuffmanCode::fromCounts({{4, 0}});
    // With no counted symbol the code falls back to a single leaf 0. valueBits stays 1 because the
    // reader takes 0 as keep, giving 4 + 1 + 1 bits.
    EXPECT_EQ(code.symbols(), (std::vector<int32_t>{0}));
    EXPECT_EQ(code.descriptionBits(), 4 + 1 + 1);
}

TEST(HuffmanCode, KeepPreviousIsFourZeroBits)
{
    BitWriter out;
    writeKeepPreviousTree(out);
    // valueBits 0 is the marker the reader takes as keeping the tree it already holds.
    EXPECT_EQ(bitsOf(out), (std::vector<bool>{0, 0, 0, 0}));
}

TEST(HuffmanCode, LengthsAreOptimalForKnownCounts)
{
    // Dyadic counts: lengths 1, 2, 3, 3.
    const HuffmanCode code = HuffmanCode::fromCounts({{10, 8}, {11, 4}, {12, 2}, {13, 2}});
    EXPECT_EQ(code.codeLength(10), 1);
    EXPECT_EQ(code.codeLength(11), 2);
    EXPECT_EQ(code.codeLength(12), 3);
    EXPECT_EQ(code.codeLength(13), 3);
    // The cost is 8 * 1 + 4 * 2 + 2 * 3 + 2 * 3 = 28 bits.
    EXPECT_EQ(code.cost({{10, 8}, {11, 4}, {12, 2}, {13, 2}}), 8u + 8 + 6 + 6);
    // A symbol absent from the tree has no cost at all.
    EXPECT_EQ(code.cost({{14, 1}}), std::nullopt);
    EXPECT_EQ(code.valueBits(), 4);
    // The description is 4 bits of valueBits, 7 node flags for 4 leaves and 3 inner nodes, and 4
    // bits for each leaf symbol, 27 in all.
    EXPECT_EQ(code.descriptionBits(), 4 + 7 + 4 * 4);
}

// Writes a description and random symbols, then reads both back with the reference reader.
void expectRoundTrip(const HuffmanCode& code, const std::vector<int32_t>& message, bool withExtraBits)
{
    BitWriter out;
    code.writeDescription(out);
    const int64_t descriptionEnd = out.bitPosition();
    for (int32_t v : message)
        withExtraBits ? code.writeValue(out, v) : code.writeSymbol(out, v);
    testing::ReferenceReader in(out.words());
    // The reader starts from the initial tree and must stop exactly at the end of the description
    // before any symbol is read.
    testing::ReferenceTree tree = testing::initialTree();
    testing::readTreeDescription(in, tree);
    ASSERT_EQ(in.position(), descriptionEnd);
    for (int32_t v : message)
        ASSERT_EQ(testing::readSymbol(in, tree, withExtraBits), v);
    EXPECT_EQ(in.position(), out.bitPosition());
}

TEST(HuffmanCode, RandomCodesRoundTripThroughTheirDescriptions)
{
    std::mt19937 random(11);
    for (int trial = 0; trial < 200; ++trial) {
        // The alphabet size is drawn from 1 to kMaxTreeLeaves; repeated draws below can make the
        // real alphabet smaller.
        const int alphabet = 1 + static_cast<int>(random() % kMaxTreeLeaves);
        // Odd trials draw symbols up to the largest one allowed, so valueBits varies widely
        // between trials.
        const int32_t largest = trial % 2 ? kMaxTreeSymbol : 600;
        std::vector<int32_t> symbols;
        for (int i = 0; i < alphabet; ++i)
            symbols.push_back(static_cast<int32_t>(random() % (largest + 1)));
        std::vector<int32_t> message;
        SymbolCounts counts;
        for (int i = 0; i < 500; ++i) {
            // Skewed choice so that code lengths differ.
            const size_t pick = static_cast<size_t>(random() % alphabet) * (random() % alphabet) / alphabet;
            message.push_back(symbols[pick]);
            ++counts[symbols[pick]];
        }
        // Every third trial uses variant 0, and the others use a random variant.
        const HuffmanCode code = HuffmanCode::fromCounts(counts, trial % 3 == 0 ? 0 : random());
        expectRoundTrip(code, message, false);
        // The reported cost must equal the sum of the code lengths over the message.
        EXPECT_EQ(code.cost(counts), [&] {
            uint64_t bits = 0;
            for (int32_t s : message)
                bits += static_cast<uint64_t>(code.codeLength(s));
            return bits;
        }());
    }
}

TEST(HuffmanCode, RandomValuesRoundTripWithExtraBits)
{
    std::mt19937 random(12);
    std::vector<int32_t> values;
    SymbolCounts counts;
    for (int i = 0; i < 3000; ++i) {
        // Shifting right by 0 to 17 bits spreads the values over small and large symbols.
        const int32_t value = static_cast<int32_t>(random() % (kMaxExtraValue + 1)) >> (random() % 18);
        values.push_back(value);
        countValue(counts, value);
    }
    expectRoundTrip(HuffmanCode::fromCounts(counts), values, true);
}

TEST(HuffmanCode, VariantsKeepTheLengthsButChangeTheBits)
{
    const SymbolCounts counts = {{0, 40}, {1, 20}, {2, 10}, {3, 5}, {4, 3}, {5, 2}};
    const HuffmanCode plain = HuffmanCode::fromCounts(counts);
    bool someDiffer = false;
    for (uint32_t variant = 1; variant < 8; ++variant) {
        const HuffmanCode other = HuffmanCode::fromCounts(counts, variant);
        // A variant may change the description bits but not the depth of any leaf, so the cost and
        // the description size stay the same.
        EXPECT_EQ(other.cost(counts), plain.cost(counts));
        EXPECT_EQ(other.descriptionBits(), plain.descriptionBits());
        BitWriter a, b;
        plain.writeDescription(a);
        other.writeDescription(b);
        someDiffer = someDiffer || bitsOf(a) != bitsOf(b);
        expectRoundTrip(other, {0, 1, 2, 3, 4, 5, 5, 0}, false);
    }
    // At least one of variants 1 to 7 must write a different description.
    EXPECT_TRUE(someDiffer);
}

TEST(HuffmanCode, SkewedCountsAreLimitedTo32Bits)
{
    // Fibonacci counts make a plain Huffman code as deep as it has symbols.
    SymbolCounts counts;
    uint64_t a = 1, b = 1;
    // The counts run 1, 1, 2, 3, 5, ..., and even the 60th still fits in 64 bits.
    for (int32_t s = 0; s < 60; ++s) {
        counts[s] = a;
        const uint64_t next = a + b;
        a = b;
        b = next;
    }
    const HuffmanCode code = HuffmanCode::fromCounts(counts);
    int longest = 0;
    double kraft = 0;
    for (int32_t s : code.symbols()) {
        longest = std::max(longest, code.codeLength(s));
        kraft += std::ldexp(1.0, -code.codeLength(s));
    }
    EXPECT_EQ(longest, kMaxCodeLength);
    // A Kraft sum of exactly 1 means the length-limited code is still a complete prefix code.
    EXPECT_DOUBLE_EQ(kraft, 1.0);
    std::vector<int32_t> message;
    for (int32_t s = 0; s < 60; ++s)
        message.push_back(s);
    expectRoundTrip(code, message, false);
}

TEST(HuffmanCode, RejectsWhatADescriptionCannotHold)
{
    SymbolCounts tooMany;
    // Builds one more distinct symbol than a description may hold.
    for (int32_t s = 0; s <= kMaxTreeLeaves; ++s)
        tooMany[s] = 1;
    EXPECT_THROW(HuffmanCode::fromCounts(tooMany), std::invalid_argument);
    EXPECT_THROW(HuffmanCode::fromCounts({{kMaxTreeSymbol + 1, 1}}), std::invalid_argument);
    EXPECT_THROW(HuffmanCode::singleLeaf(-1), std::invalid_argument);
    BitWriter out;
    // Writing a symbol that the tree lacks must throw.
    EXPECT_THROW(HuffmanCode::singleLeaf(3).writeSymbol(out, 4), std::invalid_argument);
}

} // namespace
} // namespace zarrow::pack
