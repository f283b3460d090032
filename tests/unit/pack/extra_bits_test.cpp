/*
 * Pins down how a value splits into a symbol plus extra bits: the base table, the split of every
 * value into symbol and raw bits, one hand-traced example through a one-leaf code, and the
 * alternating signed mapping.
 */
#include "pack/stream/extra_bits.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "pack/stream/huffman_code.hpp"
#include "reference_reader.hpp"

namespace zarrow::pack {
namespace {

TEST(ExtraBits, BasesFollowTheDoublingRuns)
{
    // Each group of four symbols is twice as wide as the group before. Symbols 4 to 7 span 2
    // values each, so base(7) = 4 + 3 * 2 = 10 and base(8) = 12.
    const std::pair<int, int32_t> expected[] = {{0, 0},   {3, 3},   {4, 4},        {7, 10},       {8, 12},
                                                {12, 28}, {16, 60}, {19, 108},     {60, 131068},  {63, 229372}};
    for (const auto& [symbol, base] : expected)
        EXPECT_EQ(extraBase(symbol), base) << symbol;
    EXPECT_THROW(extraBase(64), std::out_of_range);
}

TEST(ExtraBits, EveryValueSplitsIntoItsSymbolRange)
{
    // Checks every value up to 5000, then every 97th value, which keeps the loop short all the way
    // to the top.
    for (int32_t value = 0; value <= kMaxExtraValue; value += value < 5000 ? 1 : 97) {
        const ExtraCoded coded = splitExtraValue(value);
        ASSERT_EQ(coded.extraBits, coded.symbol / 4);
        ASSERT_LT(coded.extra, 1u << coded.extraBits);
        ASSERT_EQ(testing::referenceBase(coded.symbol) + static_cast<int32_t>(coded.extra), value);
    }
    const ExtraCoded top = splitExtraValue(kMaxExtraValue);
    EXPECT_EQ(top.symbol, 63);
    // Symbol 63 has 63 / 4 = 15 extra bits, so the largest value is its base 229372 plus 32767.
    EXPECT_EQ(top.extra, (1u << 15) - 1);
    EXPECT_THROW(splitExtraValue(kMaxExtraValue + 1), std::out_of_range);
    EXPECT_THROW(splitExtraValue(-1), std::out_of_range);
}

TEST(ExtraBits, SeventeenIsSymbolNineThenBitsOneZero)
{
    // base(9) = 16, so 17 is symbol 9 with extra value 1 in 9 / 4 = 2 bits, written low bit first.
    const ExtraCoded coded = splitExtraValue(17);
    EXPECT_EQ(coded.symbol, 9);
    EXPECT_EQ(coded.extraBits, 2);
    EXPECT_EQ(coded.extra, 1u);

    // With a one-leaf tree the symbol costs nothing: only the raw bits 1, 0 are written.
    BitWriter out;
    HuffmanCode::singleLeaf(9).writeValue(out, 17);
    ASSERT_EQ(out.bitPosition(), 2);
    EXPECT_TRUE(out.bitAt(0));
    EXPECT_FALSE(out.bitAt(1));
}

TEST(ExtraBits, SignedMappingAlternates)
{
    // Odd symbols map to (s + 1) / 2 and even symbols to -(s / 2), so 509 and 510 land on 255 and
    // -255.
    const std::pair<int, int> pairs[] = {{0, 0}, {1, 1}, {2, -1}, {3, 2}, {4, -2}, {509, 255}, {510, -255}};
    for (const auto& [symbol, value] : pairs) {
        EXPECT_EQ(signedToSymbol(value), symbol);
        EXPECT_EQ(symbolToSigned(symbol), value);
        EXPECT_EQ(testing::mapSigned(symbol), value);
    }
}

} // namespace
} // namespace zarrow::pack
