#pragma once
// Builds a frame bitstream: one continuous string of bits stored in 16-bit words, least
// significant bit first (bit x of the stream is bit x mod 16 of word x / 16). Multi-bit fields
// are written lowest bit first, the way the decoder's bit reader takes them.

#include <cstdint>
#include <vector>

namespace zarrow::pack {

class BitWriter {
public:
    // Appends the low `count` bits of value (count 0..32), lowest bit first.
    // Throws std::invalid_argument for a count outside 0..32 or a value wider than count bits.
    void writeBits(uint32_t value, int count);
    void writeBit(bool bit) { writeBits(bit ? 1u : 0u, 1); }
    // Appends every bit of another writer.
    void append(const BitWriter& other);

    // Bits written so far; also the position the next bit will take.
    int64_t bitPosition() const { return bitCount_; }
    bool bitAt(int64_t position) const;

    // The stream as words; the last word is padded with zero bits.
    const std::vector<uint16_t>& words() const { return words_; }
    // The same words as little-endian bytes (the "zrst" chunk body).
    std::vector<uint8_t> bytes() const;

private:
    std::vector<uint16_t> words_;
    int64_t bitCount_ = 0;
};

} // namespace zarrow::pack
