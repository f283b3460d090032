#pragma once
// Decompressor of the packed non-audio bytes: literals and back-references into a
// 1088-byte history ring, read bit by bit, least significant bit first.

#include <array>
#include <cstdint>
#include <span>

namespace zarrow {

class RawDecoder {
public:
    // file: the whole Zarrow file; read positions are byte offsets into it. Bytes past its end
    // read as zero.
    explicit RawDecoder(std::span<const uint8_t> file) : file_(file) {}

    // Ring to zeros, write position 0, no copy under way, no bits in hand.
    void rawDecoderReset();

    // The read position lives in StreamInfo::rawStreamOffset between batches.
    void setReadPosition(int32_t position) { readPosition_ = position; }
    int32_t readPosition() const { return readPosition_; }

    uint8_t rawNextByte();
    uint32_t rawReadBits(int n); // n = 1..16

private:
    std::span<const uint8_t> file_;
    int32_t readPosition_ = 0;
    uint32_t bitBuffer_ = 0;
    int32_t bitCount_ = 0;
    std::array<uint8_t, 1088> ring_{};
    int16_t writePosition_ = 0;
    int16_t copyPosition_ = 0;
    int16_t copyRemaining_ = 0;
    bool copying_ = false;
};

} // namespace zarrow
