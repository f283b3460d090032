#include "core/decoder/bit_reader.hpp"

#include <algorithm>
#include <limits>

namespace zarrow::decoder {

void BitReader::attach(std::span<const uint8_t> stream)
{
    bytes_ = stream.data();
    // Bit positions are kept in 64 bits; the word count itself must fit an int32.
    const size_t words = stream.size() / 2;
    wordCount_ = static_cast<int32_t>(std::min<size_t>(words, std::numeric_limits<int32_t>::max() / 2));
    nextWord_ = 0;
    bitBuffer_ = 0;
    bitCount_ = 0;
    endOfData_ = false;
}

uint32_t BitReader::word(int64_t index) const
{
    if (wordCount_ == 0)
        return 0;
    if (index >= wordCount_)
        index = wordCount_ - 1;
    const uint8_t* p = bytes_ + 2 * index;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

void BitReader::loadWordAtEnd()
{
    bitBuffer_ |= word(nextWord_) << bitCount_;
    bitCount_ += 16;
    if (nextWord_ <= wordCount_ + 1)
        ++nextWord_;
    if (nextWord_ >= wordCount_)
        endOfData_ = true;
}

void BitReader::reposition(int64_t bit)
{
    const int64_t lastBit = 16 * int64_t{wordCount_} - 1;
    if (bit <= 0)
        bit = 0;
    if (bit >= lastBit) {
        bit = std::max<int64_t>(lastBit, 0);
        endOfData_ = true;
    }
    const int64_t index = bit / 16;
    const int shift = static_cast<int>(bit % 16);
    bitBuffer_ = word(index) >> shift;
    bitCount_ = 16 - shift;
    nextWord_ = static_cast<int32_t>(index + 1);
    if (nextWord_ >= wordCount_)
        endOfData_ = true;
}

bool BitReader::findNextSync()
{
    uint32_t window = readBits(16);
    for (;;) {
        if (window == kSyncFirst) {
            const uint32_t second = readBits(16);
            if (second == kSyncSecond) {
                endOfData_ = false;
                reposition(position() - 32);
                return true;
            }
            if (endOfData_)
                return false;
            // Not a sync: go on from the bit after the start of the first half.
            reposition(position() - 16);
            slide(window);
            continue;
        }
        slide(window);
        if (endOfData_)
            return false;
    }
}

bool BitReader::syncAt(int64_t bit) const
{
    const int64_t index = bit / 16;
    const uint64_t bits = word(index) | word(index + 1) << 16 | uint64_t{word(index + 2)} << 32;
    const auto found = static_cast<uint32_t>(bits >> (bit % 16));
    return found == (kSyncFirst | kSyncSecond << 16);
}

bool BitReader::findPreviousSync()
{
    // Blocks are placed by the bits actually consumed, so that a search from the end of the
    // data, where the reader's own count lags, still starts right behind the reader.
    const int64_t lastBit = std::max<int64_t>(16 * int64_t{wordCount_} - 1, 0);
    int64_t block = std::clamp<int64_t>(consumedBits() - 17, 0, lastBit);
    for (;;) {
        for (int offset = 0; offset < 16; ++offset) {
            if (syncAt(block + offset)) {
                endOfData_ = false;
                reposition(block + offset);
                return true;
            }
        }
        if (block == 0)
            return false;
        block = std::max<int64_t>(block - 16, 0);
    }
}

uint64_t BitWindow::bytesNearEnd(const uint8_t* bytes, int32_t wordCount, int64_t next)
{
    if (wordCount == 0)
        return 0;
    const int64_t lastByte = 2 * int64_t{wordCount} - 1;
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        // Past the end, byte b is byte b mod 2 of the last word.
        const int64_t byte = next + i;
        value = value << 8 | bytes[byte <= lastByte ? byte : lastByte - 1 + (byte & 1)];
    }
    return value;
}

void BitWindow::store(BitReader& reader, int64_t position, int64_t lastRead, int32_t loadedWords, uint64_t bits)
{
    // An operation at bit b leaves at least 16 bits in hand, loading a word if 15 or fewer
    // were: afterwards ceil(b / 16) + 1 words are loaded, or more if they already were.
    const int64_t needed = lastRead < 0 ? 0 : ((lastRead + 15) >> 4) + 1;
    const int64_t words = std::max<int64_t>(loadedWords, needed);
    if (words > loadedWords) {
        // As loadWordAtEnd counts: it stops two words past the end, and the last word raises
        // endOfData.
        reader.nextWord_ = static_cast<int32_t>(std::min<int64_t>(words, int64_t{reader.wordCount_} + 2));
        if (words >= reader.wordCount_)
            reader.endOfData_ = true;
    }
    reader.bitCount_ = static_cast<int32_t>(16 * words - position);
    reader.bitBuffer_ = static_cast<uint32_t>(bits & ((uint64_t{1} << reader.bitCount_) - 1));
}

} // namespace zarrow::decoder
