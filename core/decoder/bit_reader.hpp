#pragma once
// The frame bitstream as one continuous string of bits: little-endian 16-bit words, least
// significant bit first. Reads never leave the words: once the last word has been loaded
// endOfData is raised, and every later load repeats the last word.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace zarrow::decoder {

inline constexpr uint32_t kSyncFirst = 0x525A;  // first half of the frame sync
inline constexpr uint32_t kSyncSecond = 0x5449; // second half, right after the first

class BitReader {
public:
    // Reads from the start of stream (an odd last byte belongs to no word); the buffer is
    // empty and endOfData clear.
    void attach(std::span<const uint8_t> stream);

    // The next `count` bits (0..16), the first of them in bit 0. Loads one word whenever 15 bits
    // or fewer are in hand, so the moment endOfData rises follows the pattern of reads exactly.
    uint32_t readBits(int count)
    {
        if (bitCount_ <= 15)
            loadWord();
        const uint32_t value = bitBuffer_ & ((1u << count) - 1u);
        bitBuffer_ >>= count;
        bitCount_ -= count;
        return value;
    }

    // For walking a tree several steps at once. peek: the next 16 bits or more (only the low 8
    // are used), loading a word first where a 1-bit read would. consumePeeked: takes `count`
    // (0..8) of them, loading the next word where one of that many 1-bit reads would have, so
    // that the reader ends in the same state. consumePeekedAndRead: consumePeeked, then
    // readBits(extra).
    uint32_t peek()
    {
        if (bitCount_ <= 15)
            loadWord();
        return bitBuffer_;
    }
    void consumePeeked(int count)
    {
        bitBuffer_ >>= count;
        bitCount_ -= count;
        if (bitCount_ <= 14 && count > 0)
            loadWord();
    }
    uint32_t consumePeekedAndRead(uint32_t, int count, int extra)
    {
        consumePeeked(count);
        return readBits(extra);
    }

    // Consumes the 32 bits of a sync.
    void skipSync()
    {
        readBits(16);
        readBits(16);
    }

    // Places the reader on the first bit of the next sync at or after the current position.
    // Gives up with endOfData set when the data runs out first; a search that starts with
    // endOfData set finds only a sync that begins exactly where the reader stands.
    // Returns whether a sync was found.
    bool findNextSync();

    // Places the reader on the first bit of the nearest sync that begins at least 17 bits
    // before the bits consumed so far, testing blocks of 16 positions (each in ascending order)
    // backwards from there down to the block at bit 0; endOfData is cleared. Returns false, with
    // the reader and endOfData as they were, when no such sync exists.
    bool findPreviousSync();

    bool endOfData() const { return endOfData_; }

    // Bits consumed since the start, counted the way the reader's own repositioning counts
    // them: once the last word is loaded the word index stays on it, so this lags the bits
    // actually consumed by 16.
    int64_t position() const { return 16 * int64_t{wordIndex()} - bitCount_; }
    // Bits actually consumed (past the end the last word counts again at every load).
    int64_t consumedBits() const { return 16 * int64_t{nextWord_} - bitCount_; }

private:
    friend class BitWindow;
    uint32_t word(int64_t index) const;
    int32_t wordIndex() const { return nextWord_ < wordCount_ ? nextWord_ : wordCount_ - 1; }
    // The next word into the buffer; past the last word, loadWordAtEnd repeats it.
    void loadWord()
    {
        if (nextWord_ + 1 < wordCount_) {
            const uint8_t* p = bytes_ + 2 * size_t(nextWord_);
            bitBuffer_ |= (static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8) << bitCount_;
            bitCount_ += 16;
            ++nextWord_;
            return;
        }
        loadWordAtEnd();
    }
    void loadWordAtEnd();
    void reposition(int64_t bit);
    void slide(uint32_t& window)
    {
        window = (window >> 1) | (readBits(1) << 15);
    }
    // Whether a whole sync begins at bit `bit` of the stream as the reader would see it,
    // with the last word repeated past the end.
    bool syncAt(int64_t bit) const;

    const uint8_t* bytes_ = nullptr;
    int32_t wordCount_ = 0;
    // Index of the next word to load, not held back at the end (it stops growing two words
    // past it); the word actually loaded is the last one from there on.
    int32_t nextWord_ = 0;
    uint32_t bitBuffer_ = 0; // bits in hand; the next bit of the stream is bit 0
    int32_t bitCount_ = 0;   // 0..31
    bool endOfData_ = false;
};

// The reader's bits through a 64-bit buffer, for loops that read many short fields. refill
// tops the buffer up to 56 bits or more with 8 bytes loaded at the refill before, so that the
// load is not waited for; a loop that refills once for fields of up to 56 bits in all finds
// every further refill test false, and the processor predicts it so. The window mirrors the
// reader's operations and notes where the last of them began; storeTo then leaves the reader
// exactly as those operations, done on it word by word, would have left it. Past the end of the
// data the last word repeats, as it does for the reader.
class BitWindow {
public:
    explicit BitWindow(const BitReader& reader)
        : bytes_(reader.bytes_), wordCount_(reader.wordCount_), directEnd_(2 * int64_t{reader.wordCount_} - 8),
          loadedWords_(reader.nextWord_), position_(reader.consumedBits())
    {
        const int skipped = static_cast<int>(position_ & 7);
        buffer_ = bytesAt(position_ >> 3) >> skipped;
        count_ = 8 - skipped;
        ahead_ = bytesAt((position_ >> 3) + 1);
    }

    void refill()
    {
        buffer_ |= ahead_ << count_;
        count_ |= 56;
        ahead_ = bytesAt((position_ + count_) >> 3);
    }

    // The reader's operations, as above; peek gives the next 24 bits or more.
    uint32_t readBits(int count)
    {
        if (count_ < count)
            refill();
        lastRead_ = position_;
        const auto value = static_cast<uint32_t>(buffer_ & ((uint64_t{1} << count) - 1));
        take(count);
        return value;
    }
    uint64_t peek()
    {
        if (count_ < 24)
            refill();
        lastRead_ = position_;
        return buffer_;
    }
    void consumePeeked(int count)
    {
        if (count > 0)
            lastRead_ = position_ + count - 1;
        take(count);
    }
    // Both fields come from `peeked`: count + extra is at most 8 + 15.
    uint32_t consumePeekedAndRead(uint64_t peeked, int count, int extra)
    {
        lastRead_ = position_ + count;
        take(count + extra);
        return static_cast<uint32_t>((peeked >> count) & ((uint64_t{1} << extra) - 1));
    }

    // Puts the state back: the words loaded are those a read at lastRead needs, the bits in
    // hand what is left of them.
    void storeTo(BitReader& reader) const
    {
        BitWindow rest = *this;
        rest.refill();
        store(reader, position_, lastRead_, loadedWords_, rest.buffer_);
    }

private:
    void take(int count)
    {
        buffer_ >>= count;
        count_ -= count;
        position_ += count;
    }
    // Bytes next.. of the data as the reader sees them, the first in bits 0..7.
    uint64_t bytesAt(int64_t next) const
    {
        if (next > directEnd_)
            return bytesNearEnd(bytes_, wordCount_, next);
        uint64_t value;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, bytes_ + next, 8);
        } else {
            value = 0;
            for (int i = 7; i >= 0; --i)
                value = value << 8 | bytes_[next + i];
        }
        return value;
    }
    // Kept apart from the window, whose fields can then stay in registers.
    static uint64_t bytesNearEnd(const uint8_t* bytes, int32_t wordCount, int64_t next);
    static void store(BitReader& reader, int64_t position, int64_t lastRead, int32_t loadedWords, uint64_t bits);

    const uint8_t* bytes_;
    int32_t wordCount_;
    int64_t directEnd_;   // the last byte from which 8 bytes of words can be loaded
    int32_t loadedWords_; // the reader's own count when the window was opened
    // Counted as the reader counts consumedBits: past the end that lags the bits consumed by
    // whole words, which the repeated last word makes invisible.
    int64_t position_;
    // Bit j of buffer is bit position + j of the data, for j < count (the bits above are zeros
    // or the data's own); position + count is a whole byte, whose bits would go at bit count.
    uint64_t buffer_;
    int count_;
    uint64_t ahead_;        // the 8 bytes from that byte on, for the next refill
    int64_t lastRead_ = -1; // where the last operation began; -1: none yet
};

} // namespace zarrow::decoder
