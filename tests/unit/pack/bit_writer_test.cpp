/*
 * Checks the bit writer's layout, in which fields are packed lowest bit first into 16-bit words
 * that are stored low byte first. The checks compare it with hand-worked words, with the sync
 * bytes, and with a separate reference reader over random fields, including fields appended at an
 * odd bit offset. They also confirm that bad arguments are refused without writing anything.
 */
#include "pack/stream/bit_writer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "reference_reader.hpp"

namespace zarrow::pack {
namespace {

TEST(BitWriter, FieldsGoLowestBitFirstIntoLittleEndianWords)
{
    BitWriter out;
    out.writeBits(0x5, 3);      // bits 1, 0, 1
    out.writeBits(0x3FFF, 14);  // crosses into the second word
    out.writeBits(0xA5, 8);
    EXPECT_EQ(out.bitPosition(), 25);
    ASSERT_EQ(out.words().size(), 2u);
    // The value 5 fills bits 0 to 2, and thirteen 1s fill bits 3 to 15, giving 0xFFF8 | 0x5 =
    // 0xFFFD.
    EXPECT_EQ(out.words()[0], 0xFFFD);             // 101 then thirteen 1s
    // The fourteenth 1 goes to bit 0 and 0xA5 goes to bits 1 to 8, giving 0x14B, which is stored
    // as the bytes 0x4B and 0x01.
    EXPECT_EQ(out.words()[1], 0x0001 | 0xA5 << 1); // last 1 of the 14, then 0xA5, zero padded
    EXPECT_EQ(out.bytes(), (std::vector<uint8_t>{0xFD, 0xFF, 0x4B, 0x01}));
}

TEST(BitWriter, SyncOnAWordBoundaryIsTheBytesZRIT)
{
    BitWriter out;
    // The low 16 bits form the first word and each word is stored low byte first, so the value's
    // bytes come out from lowest to highest.
    out.writeBits(0x5449525A, 32);
    EXPECT_EQ(out.bytes(), (std::vector<uint8_t>{'Z', 'R', 'I', 'T'}));
}

TEST(BitWriter, RandomFieldsReadBack)
{
    std::mt19937 random(7);
    std::vector<std::pair<uint32_t, int>> fields;
    BitWriter out;
    for (int i = 0; i < 2000; ++i) {
        const int count = static_cast<int>(random() % 33);
        // A count of 32 takes a whole random word, because 1u << 32 would be undefined.
        const uint32_t value = count == 32 ? random() : random() & ((1u << count) - 1);
        fields.push_back({value, count});
        out.writeBits(value, count);
    }
    BitWriter copy;
    // The single leading bit makes the appended fields start at bit 1, and the shifted reader
    // skips that bit.
    copy.writeBit(true);
    copy.append(out); // append at an odd offset too
    testing::ReferenceReader in(out.words());
    testing::ReferenceReader shifted(copy.words(), 1);
    for (const auto& [value, count] : fields) {
        EXPECT_EQ(in.readBits(count), value);
        EXPECT_EQ(shifted.readBits(count), value);
    }
    EXPECT_EQ(copy.bitPosition(), out.bitPosition() + 1);
}

TEST(BitWriter, RejectsFieldsItCannotWrite)
{
    BitWriter out;
    // The value 4 needs 3 bits, and counts outside 0 to 32 are invalid. None of these calls may
    // move the position, so nothing can be read at bit 0.
    EXPECT_THROW(out.writeBits(4, 2), std::invalid_argument);
    EXPECT_THROW(out.writeBits(0, 33), std::invalid_argument);
    EXPECT_THROW(out.writeBits(0, -1), std::invalid_argument);
    EXPECT_EQ(out.bitPosition(), 0);
    EXPECT_THROW(out.bitAt(0), std::out_of_range);
}

} // namespace
} // namespace zarrow::pack
