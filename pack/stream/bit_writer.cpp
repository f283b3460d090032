/*
 * Packs fields into 16-bit words from the low bit up, starting a new word whenever the bit count
 * reaches a multiple of 16. The unused high bits of the last word stay zero.
 */
#include "pack/stream/bit_writer.hpp"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace zarrow::pack {

void BitWriter::writeBits(uint32_t value, int count)
{
    if (count < 0 || count > 32)
        throw std::invalid_argument("bit count outside 0..32");
    // The shift is skipped at 32 bits, where shifting a 32-bit value by 32 is undefined.
    if (count < 32 && (value >> count) != 0)
        throw std::invalid_argument("value wider than its bit count");
    uint64_t pending = value;
    int left = count;
    while (left > 0) {
        const int used = static_cast<int>(bitCount_ % 16);
        if (used == 0)
            words_.push_back(0);
        // A field may straddle words: 0b101 written at bit 14 puts 1 and 0 at bits 14 and 15, and
        // the remaining 1 at bit 0 of a new word.
        const int take = std::min(16 - used, left);
        const auto chunk = static_cast<uint16_t>(pending & ((1u << take) - 1));
        words_.back() = static_cast<uint16_t>(words_.back() | (chunk << used));
        pending >>= take;
        left -= take;
        bitCount_ += take;
    }
}

void BitWriter::append(const BitWriter& other)
{
    const int64_t whole = other.bitCount_ / 16;
    for (int64_t i = 0; i < whole; ++i)
        writeBits(other.words_[static_cast<size_t>(i)], 16);
    const int rest = static_cast<int>(other.bitCount_ % 16);
    if (rest > 0)
        writeBits(other.words_.back(), rest);
}

bool BitWriter::bitAt(int64_t position) const
{
    if (position < 0 || position >= bitCount_)
        throw std::out_of_range("bit position outside the written bits");
    return (words_[static_cast<size_t>(position / 16)] >> (position % 16)) & 1u;
}

std::vector<uint8_t> BitWriter::bytes() const
{
    std::vector<uint8_t> out;
    out.reserve(words_.size() * 2);
    for (uint16_t word : words_) {
        out.push_back(static_cast<uint8_t>(word & 0xFF));
        out.push_back(static_cast<uint8_t>(word >> 8));
    }
    return out;
}

} // namespace zarrow::pack
