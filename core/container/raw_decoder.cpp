/*
 * Decodes the packed raw bytes one at a time. A flag bit before each token chooses either a
 * literal byte or a copy of 1 to 64 bytes, taken from up to 1024 positions back in a ring of the
 * bytes already output. Bits come least significant first, from a buffer refilled a byte at a
 * time. A copy in progress is carried across calls in copying_ and copyRemaining_. rawDecoderReset
 * clears the ring and the bit buffer but leaves readPosition_ and file_ as they are.
 */
#include "core/container/raw_decoder.hpp"

#include <cassert>
#include <limits>
#include <tuple>

namespace zarrow {

namespace {

constexpr int16_t kRingSize = 1088; // 1024 positions of reach plus one longest copy

int16_t nextRingPosition(int16_t position)
{
    return position + 1 == kRingSize ? 0 : static_cast<int16_t>(position + 1);
}

} // namespace

void RawDecoder::rawDecoderReset()
{
    static_assert(std::tuple_size_v<decltype(ring_)> == kRingSize);
    ring_.fill(0);
    writePosition_ = 0;
    copyPosition_ = 0;
    copyRemaining_ = 0;
    copying_ = false;
    bitBuffer_ = 0;
    bitCount_ = 0;
}

uint32_t RawDecoder::rawReadBits(int n)
{
    assert(n >= 1 && n <= 16);
    // Keep at least 16 bits in hand; bytes outside the file read as zero.
    while (bitCount_ <= 15) {
        uint32_t byte = 0;
        if (readPosition_ >= 0 && static_cast<size_t>(readPosition_) < file_.size())
            byte = file_[static_cast<size_t>(readPosition_)];
        // readPosition_ stops at the int32 maximum rather than overflowing; every position from
        // there on reads as zero.
        if (readPosition_ < std::numeric_limits<int32_t>::max())
            ++readPosition_;
        bitBuffer_ |= byte << bitCount_;
        bitCount_ += 8;
    }
    const uint32_t value = bitBuffer_ & ((1u << n) - 1);
    bitBuffer_ >>= n;
    bitCount_ -= n;
    return value;
}

uint8_t RawDecoder::rawNextByte()
{
    if (!copying_) {
        if (rawReadBits(1) != 0) {
            const auto byte = static_cast<uint8_t>(rawReadBits(8));
            ring_[writePosition_] = byte;
            writePosition_ = nextRingPosition(writePosition_);
            return byte;
        }
        copyRemaining_ = static_cast<int16_t>(rawReadBits(6) + 1);
        const auto distance = static_cast<int16_t>(rawReadBits(10)); // distance - 1
        // Adding kRingSize keeps the sum non-negative. For example, at writePosition_ 5 a stored 0
        // gives 4, the byte just written, so a copy of length n repeats that byte n times.
        copyPosition_ = static_cast<int16_t>((writePosition_ + kRingSize - 1 - distance) % kRingSize);
        copying_ = true;
    }
    // The count drops before the byte is read, so the call that yields the last byte also clears
    // copying_, and the next call reads a flag.
    if (--copyRemaining_ == 0)
        copying_ = false;
    const uint8_t byte = ring_[copyPosition_];
    copyPosition_ = nextRingPosition(copyPosition_);
    ring_[writePosition_] = byte;
    writePosition_ = nextRingPosition(writePosition_);
    return byte;
}

} // namespace zarrow
