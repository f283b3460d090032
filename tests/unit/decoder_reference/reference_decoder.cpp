/*
 * Decodes a stream of 16-bit little-endian words into blocks of interleaved 32-bit samples, using
 * fixed-point integer arithmetic with two's-complement wrap-around. setUp converts the bytes,
 * sizes the buffers from the rate shifts and builds the sine, band-shape, noise-phasor and
 * atom-window tables; seek only records the wanted frame. Each decodeFrame call finds a sync,
 * moves the reader to the wanted frame and reads the coding trees. It then turns the band
 * envelopes into noise in the even spectrum rows, adds atoms on top and inverse-transforms each
 * row into an output ring, returning that frame's block. Values overflowing 32 bits in the noise
 * layer, and envelope runs past the last step, set undefinedCaseSeen rather than stopping the
 * decode.
 */
#include "reference_decoder.hpp"

#include <algorithm>
#include <limits>

namespace zarrow::reference {
namespace {

// floor(4096·sin(πi/256)) for i = 0..128, worked out in high precision (no value lies within
// 1e-6 of an integer, so no rounding doubt).
constexpr int16_t kQuarterSine[129] = {
    0,    50,   100,  150,  200,  251,  301,  351,  401,  451,  501,  551,  601,  650,  700,  749,  799,
    848,  897,  946,  995,  1043, 1092, 1140, 1189, 1237, 1284, 1332, 1379, 1427, 1474, 1520, 1567, 1613,
    1659, 1705, 1751, 1796, 1841, 1886, 1930, 1975, 2018, 2062, 2105, 2148, 2191, 2233, 2275, 2317, 2358,
    2399, 2439, 2480, 2519, 2559, 2598, 2637, 2675, 2713, 2750, 2787, 2824, 2860, 2896, 2931, 2966, 3000,
    3034, 3068, 3101, 3134, 3166, 3197, 3229, 3259, 3289, 3319, 3348, 3377, 3405, 3433, 3460, 3487, 3513,
    3538, 3563, 3588, 3612, 3635, 3658, 3680, 3702, 3723, 3744, 3764, 3784, 3803, 3821, 3839, 3856, 3873,
    3889, 3904, 3919, 3933, 3947, 3960, 3973, 3985, 3996, 4007, 4017, 4026, 4035, 4043, 4051, 4058, 4065,
    4071, 4076, 4080, 4084, 4088, 4091, 4093, 4094, 4095, 4096};

// The gain for a level is the mantissa for level % 4, shifted left by 2 bits for every 4 levels.
// Each mantissa is about √2 times the one before, so level 5 gives 430 << 2 = 1720 and level 39
// gives 860 << 18.
constexpr int32_t kGainMantissa[4] = {304, 430, 608, 860};
// Band i spans edges i..i+2, so each edge row needs count + 2 entries: layout 4 has 4 bands and 6
// edges.
constexpr int kBandCount[5] = {19, 14, 11, 9, 4};
constexpr int kBandEdges[5][21] = {
    {0, 1, 2, 4, 6, 8, 12, 16, 24, 32, 48, 56, 64, 80, 96, 120, 144, 176, 208, 240, 256},
    {0, 2, 4, 8, 16, 24, 32, 48, 56, 64, 80, 104, 128, 160, 208, 256},
    {0, 2, 4, 8, 16, 32, 48, 64, 80, 112, 160, 208, 256},
    {0, 4, 8, 16, 32, 48, 64, 96, 144, 208, 256},
    {0, 4, 16, 32, 64, 256},
};
// Sixteen phase angles for the noise phasors, with 256 as one; the cosine row is the sine row
// reversed.
constexpr int32_t kPhaseSin16[16] = {0, 16, 32, 64, 80, 112, 144, 160, 200, 212, 230, 243, 248, 254, 255, 256};
constexpr int32_t kPhaseCos16[16] = {256, 255, 254, 248, 243, 230, 212, 200, 160, 144, 112, 80, 64, 32, 16, 0};
// A sync is these two words in order. syncAt matches them as one 32-bit pattern with the first
// word in the low half, because bits are read low bit first.
constexpr uint32_t kSyncFirst = 0x525A;
constexpr uint32_t kSyncSecond = 0x5449;
// √2 with 4096 as one, for use with mul12.
constexpr int32_t kRoot2 = 5792;
// decodeSymbol returns this for a symbol above 63 when extra bits are asked for, and reads no
// extra bits in that case.
constexpr int32_t kBeyondExtraRange = 262140;

// Sums the range sizes of all smaller symbols, where symbol t is followed by t / 4 extra bits. So
// symbol 4 covers 4..5, symbol 5 covers 6..7, and symbol 8 has base 12 and two bits for 12..15;
// the ranges meet without gaps.
int32_t extraBase(int symbol)
{
    int32_t base = 0;
    for (int s = 1; s <= symbol; ++s)
        base += int32_t{1} << ((s - 1) / 4);
    return base;
}

// Adds and subtracts in uint32_t, so a result out of range wraps modulo 2^32 instead of being
// undefined signed overflow.
int32_t wrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t wrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// A fixed-point product: 64-bit, shifted right arithmetically by 12, low 32 bits kept.
int32_t mul12(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} * int64_t{b}) >> 12); }

// A negative level, which is equalizedLevel's -1 for an empty envelope byte, gives zero gain.
int32_t levelToGain(int32_t level)
{
    if (level < 0)
        return 0;
    return kGainMantissa[level % 4] << (2 * (level / 4));
}

// A multiply-add step of a linear congruential generator modulo 2^32, followed by a swap of the
// two 16-bit halves.
uint32_t noiseStep(uint32_t seed)
{
    const uint32_t mixed = seed * 129u + 907633385u;
    return (mixed << 16) | (mixed >> 16);
}

bool fitsInt32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

void ReferenceDecoder::setUp(std::span<const uint8_t> stream, int32_t totalSamples, int32_t streamRateShift,
                             int32_t& requestedRateShift, int32_t streamChannels, bool downmixToMono,
                             int32_t bandLayout, uint32_t& noiseSeed)
{
    words_.clear();
    // Each word is a little-endian byte pair; a trailing odd byte is dropped.
    for (size_t i = 0; i + 1 < stream.size(); i += 2)
        words_.push_back(static_cast<uint16_t>(stream[i] | (stream[i + 1] << 8)));
    wordCount_ = static_cast<int32_t>(words_.size());
    wordIndex_ = 0;
    totalSamples_ = totalSamples;
    streamRateShift_ = streamRateShift;
    // The output rate can be at most the stream's rate, and the clamped shift is written back to
    // the caller.
    if (requestedRateShift > streamRateShift)
        requestedRateShift = streamRateShift;
    rateShift = requestedRateShift;
    streamChannels_ = streamChannels;
    bandLayout_ = bandLayout;
    outputChannels = downmixToMono ? 1 : streamChannels;

    // With rate shift q, a frame is 2^(q+13) samples and a row has 2^(q+6) bins, so one frame is
    // 128 row widths; q = 0 gives 8192 samples and 64 bins. The ring holds four frames.
    frameLength = 1 << (rateShift + 13);
    streamFrameLength = 1 << (streamRateShift + 13);
    binCount = 1 << (rateShift + 6);
    lastBin_ = binCount - 1;
    ringLength_ = 4 * frameLength;

    nextFrame = 0;
    readerFrame = 0;
    // Rounds up: 20000 samples at 8192 per frame give 3 frames, the last one partial.
    frameCount = totalSamples / frameLength;
    if (totalSamples % frameLength != 0)
        frameCount += 1;

    const int bands = kBandCount[bandLayout];
    envelopeLevels_.assign(static_cast<size_t>(streamChannels),
                           std::vector<std::vector<uint8_t>>(kNoiseBlocksPerFrame, std::vector<uint8_t>(bands, 0)));
    // Both channel slots are cleared first so a mono output keeps no old second channel; only
    // output channels get rows.
    for (int ch = 0; ch < 2; ++ch) {
        spectrumRe_[ch].clear();
        spectrumIm_[ch].clear();
    }
    for (int ch = 0; ch < outputChannels; ++ch) {
        spectrumRe_[ch].assign(static_cast<size_t>(kRowCount) * binCount, 0);
        spectrumIm_[ch].assign(static_cast<size_t>(kRowCount) * binCount, 0);
    }

    // Band shapes: triangles rising from edge i to a peak at edge i + 1, falling to edge i + 2.
    envelope_.assign(static_cast<size_t>(binCount), 0);
    bandShapes_.clear();
    // Band i weights bins edge i up to edge i+2 - 1, rising from 0 to 256 at the middle edge, with
    // flooring in between. Edges 2, 4 and 6 give 0, 128, 256 and 128 for bins 2..5.
    for (int i = 0; i < bands; ++i) {
        const int s = kBandEdges[bandLayout][i];
        const int m = kBandEdges[bandLayout][i + 1];
        const int e = kBandEdges[bandLayout][i + 2];
        std::vector<int32_t> weights(static_cast<size_t>(e - s));
        for (int k = s; k < m; ++k)
            weights[k - s] = ((k - s) * 256) / (m - s);
        for (int k = m; k < e; ++k)
            weights[k - s] = ((e - k) * 256) / (e - m);
        bandShapes_.push_back(weights);
    }

    // Noise phasors: three generator steps per entry (angle, sign of cos, sign of sin).
    for (int n = 0; n < 1024; ++n) {
        // The table takes 3072 generator steps in all. noiseSeed is a reference, so the caller
        // gets back the advanced seed. The angle comes from the low 4 bits and each sign from the
        // lowest bit of a later step.
        noiseSeed = noiseStep(noiseSeed);
        const uint32_t p = noiseSeed & 15u;
        noiseSin_[n] = kPhaseSin16[p];
        noiseCos_[n] = kPhaseCos16[p];
        noiseSeed = noiseStep(noiseSeed);
        if (noiseSeed & 1u)
            noiseCos_[n] = -noiseCos_[n];
        noiseSeed = noiseStep(noiseSeed);
        if (noiseSeed & 1u)
            noiseSin_[n] = -noiseSin_[n];
    }
    noiseIndex_ = 0;

    // Mirroring and negating the quarter table gives a full period of 512 entries, with entry i
    // close to 4096·sin(πi/256). A cosine is read as entry (i + 128) % 512.
    for (int i = 0; i < 128; ++i) {
        sineTable_[i] = kQuarterSine[i];
        sineTable_[128 + i] = kQuarterSine[128 - i];
        sineTable_[256 + i] = static_cast<int16_t>(-kQuarterSine[i]);
        sineTable_[384 + i] = static_cast<int16_t>(-kQuarterSine[128 - i]);
    }

    // Samples are interleaved: sample n of channel c sits at n * outputChannels + c.
    ring_.assign(static_cast<size_t>(ringLength_) * outputChannels, 0);
    bitCount_ = 0;
    bitBuffer_ = 0;
    endOfData_ = false; // every set-up starts with the flag clear
    ringPos_ = 0;
    outputBlock_ = nullptr;

    // The window for resolution L is 2^(5-L) - 1 values along a half sine arch, one for each of
    // the 2·step - 1 rows an atom spans in decodeAtoms. L = 0 gives 31 values from table indices
    // 8..248; L = 4 gives the single value 4096.
    for (int L = 0; L < 5; ++L) {
        atomWindow_[L].fill(0);
        for (int k = 0; k <= (1 << (5 - L)) - 2; ++k)
            atomWindow_[L][k] = sineTable_[((k + 1) * (1 << (L + 3))) % 512];
    }
    // equalizedLevel subtracts 52, so until an equalizer is set, levels pass through unchanged.
    for (auto& channel : eqTable)
        for (auto& entry : channel)
            entry = 52;
    undefinedCaseSeen = false;
}

// Clamps the target to 0..frameCount and only records it; decodeFrame moves the reader.
int32_t ReferenceDecoder::seek(int32_t frame)
{
    if (frame > frameCount)
        frame = frameCount;
    if (frame < 0)
        frame = 0;
    nextFrame = frame;
    return frame;
}

// ---------------------------------------------------------------------------------------------
// Equalizer

void ReferenceDecoder::updateEqualizer(const std::array<uint8_t, 11>& bands)
{
    // Both channels share the nine curve points in bands[2..10]. bands[0] and bands[1] are
    // per-channel offsets added to every point.
    uint8_t points[2][9];
    uint8_t channelLevels[2];
    for (int ch = 0; ch < 2; ++ch)
        for (int j = 0; j < 9; ++j)
            points[ch][j] = bands[2 + j];
    channelLevels[0] = bands[0];
    channelLevels[1] = bands[1];
    buildEqTable(points, channelLevels);
}

void ReferenceDecoder::buildEqTable(const uint8_t points[2][9], const uint8_t channelLevels[2])
{
    for (int ch = 0; ch < 2; ++ch) {
        for (int e = 0; e < 64; ++e)
            eqTable[ch][e] = 0;
        // Entries 8j..8j+7 blend point j into point j+1 linearly, each part floored on its own.
        // With all points 0 and a level of 52, entry 3 is 260/8 + 156/8 = 32 + 19 = 51, not 52.
        for (int j = 0; j <= 8; ++j) {
            const int32_t a = points[ch][j] + channelLevels[ch];
            if (j >= 1)
                for (int l = 0; l < 8; ++l)
                    eqTable[ch][(j - 1) * 8 + l] += (l * a) / 8;
            if (j <= 7)
                for (int l = 0; l < 8; ++l)
                    eqTable[ch][j * 8 + l] += ((8 - l) * a) / 8;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Bit reader

uint32_t ReferenceDecoder::word(int32_t index) const
{
    if (index < 0 || index >= wordCount_)
        return 0; // only an empty stream asks for this
    return words_[static_cast<size_t>(index)];
}

void ReferenceDecoder::refill()
{
    // The buffer is topped up with one word only when it holds 15 bits or fewer. That leaves 16 to
    // 31 bits, enough for any read of up to 16, and the shifted word still fits in 32 bits.
    if (bitCount_ <= 15) {
        bitBuffer_ |= word(wordIndex_) << bitCount_;
        wordIndex_ += 1;
        bitCount_ += 16;
        // As soon as the last word is loaded the flag is set and the index stays on that word, so
        // later refills load it again.
        if (wordIndex_ >= wordCount_) {
            endOfData_ = true;
            wordIndex_ = wordCount_ - 1;
        }
    }
}

uint32_t ReferenceDecoder::readBits(int count)
{
    refill();
    // Bits come out low bit first. A count of 0 gives mask 0 and consumes nothing.
    const uint32_t mask = (uint32_t{1} << count) - 1u;
    const uint32_t v = bitBuffer_ & mask;
    bitBuffer_ >>= count;
    bitCount_ -= count;
    return v;
}

void ReferenceDecoder::reposition(int64_t x)
{
    // The position is clamped to the stream's bits, and reaching its last bit counts as end of
    // data.
    if (x <= 0)
        x = 0;
    if (x >= 16 * int64_t{wordCount_} - 1) {
        x = std::max<int64_t>(16 * int64_t{wordCount_} - 1, 0);
        endOfData_ = true;
    }
    // For example, x = 37 loads word 2, drops its low 5 bits and leaves 11 bits.
    bitBuffer_ = word(static_cast<int32_t>(x / 16));
    wordIndex_ = static_cast<int32_t>(x / 16 + 1);
    bitCount_ = 16;
    if (wordIndex_ >= wordCount_) {
        endOfData_ = true;
        wordIndex_ = wordCount_ - 1;
    }
    bitBuffer_ >>= x % 16;
    bitCount_ = 16 - static_cast<int32_t>(x % 16);
}

void ReferenceDecoder::slide(uint32_t& window)
{
    // The window is 16 bits wide: each new bit enters at bit 15 and the oldest leaves at bit 0,
    // the same order readBits(16) gives.
    const uint32_t b = readBits(1);
    window = (window >> 1) | (b << 15);
}

void ReferenceDecoder::skipSync()
{
    readBits(16);
    readBits(16);
}

void ReferenceDecoder::findNextSync()
{
    // After a match, the reader stands on the first bit of the sync. Without a match, the search
    // returns with endOfData_ set.
    uint32_t v = readBits(16);
    for (;;) {
        if (v == kSyncFirst) {
            const uint32_t w = readBits(16);
            if (w == kSyncSecond) {
                endOfData_ = false;
                reposition(position() - 32);
                return;
            }
            if (endOfData_)
                return;
            // A first word was not followed by the second. The reader steps back over the 16 bits
            // just read and moves the window one bit, so no offset is skipped.
            reposition(position() - 16);
            slide(v);
        } else {
            slide(v);
            if (endOfData_)
                return;
        }
    }
}

// The stream as the reader sees it: the words, then the last word again and again.
bool ReferenceDecoder::syncAt(int64_t bit) const
{
    // An empty stream never matches.
    if (bit < 0 || wordCount_ == 0)
        return false;
    uint32_t pattern = 0;
    for (int i = 0; i < 32; ++i) {
        const int64_t x = bit + i;
        // Positions past the end read the last word again, as refill does.
        const int32_t index = static_cast<int32_t>(std::min<int64_t>(x / 16, wordCount_ - 1));
        pattern |= ((word(index) >> (x % 16)) & 1u) << i;
    }
    return pattern == (kSyncSecond << 16 | kSyncFirst);
}

// Blocks of 16 window positions x .. x + 15, tested in ascending order, the first block at the
// current position - 17 and each further one 16 bits earlier, down to the block at bit 0.
bool ReferenceDecoder::findPreviousSync()
{
    const int32_t savedWordIndex = wordIndex_;
    const uint32_t savedBuffer = bitBuffer_;
    const int32_t savedCount = bitCount_;
    const bool savedEnd = endOfData_;

    // Starting 17 bits back keeps both the sync at the current position and one beginning a bit
    // earlier out of the search. From position 100 the first block tests 83..98 and the next
    // 67..82.
    int64_t x = position() - 17;
    if (x <= 0)
        x = 0;
    if (x >= 16 * int64_t{wordCount_} - 1)
        x = std::max<int64_t>(16 * int64_t{wordCount_} - 1, 0);
    for (;;) {
        for (int i = 0; i < 16; ++i) {
            if (syncAt(x + i)) {
                endOfData_ = false;
                reposition(x + i);
                return true;
            }
        }
        if (x == 0)
            break;
        x = std::max<int64_t>(x - 16, 0);
    }
    // When no sync is found, the reader is restored exactly as it was.
    wordIndex_ = savedWordIndex;
    bitBuffer_ = savedBuffer;
    bitCount_ = savedCount;
    endOfData_ = savedEnd;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Trees

void ReferenceDecoder::readTree(Tree& tree)
{
    // Four bits give the width of leaf values; a width of 0 leaves the tree as it was.
    const int valueBits = static_cast<int>(readBits(4));
    if (valueBits == 0)
        return;
    // Bits 0, then 1 and a, then 1 and b give root 0 with leaf 1 (value a) as child0 and leaf 2
    // (value b) as child1.
    int n = 0;
    std::vector<int32_t> stack;
    for (;;) {
        const uint32_t flag = readBits(1);
        // Nodes come in preorder: a 1 bit is a leaf followed by its value, and a 0 bit is an inner
        // node. The inner node's child slots are pushed so that child0's subtree is read first.
        if (flag == 1) {
            const int32_t s = static_cast<int32_t>(readBits(valueBits));
            tree[n].value = s;
            if (s <= 63)
                tree[n].base = extraBase(s);
        } else {
            tree[n].value = -1;
            // A slot is 2·parent + side, where side 0 is child0 and side 1 is child1.
            stack.push_back(2 * n + 1);
            stack.push_back(2 * n);
        }
        n += 1;
        if (stack.empty())
            return;
        // Child links are uint8_t, so node indices end at 255. This test comes after the
        // empty-stack test, so a tree of exactly 256 nodes that ends on a leaf is still accepted.
        if (n >= 256) {
            // A 257th node would be needed: the description cannot be held.
            tree[0] = Node{};
            return;
        }
        const int32_t slot = stack.back();
        stack.pop_back();
        if (slot % 2 == 0)
            tree[slot / 2].child0 = static_cast<uint8_t>(n);
        else
            tree[slot / 2].child1 = static_cast<uint8_t>(n);
    }
}

int32_t ReferenceDecoder::decodeSymbol(const Tree& tree, bool withExtraBits)
{
    int i = 0;
    // Walks down from node 0, taking child0 on a 0 bit and child1 on a 1 bit, until it reaches a
    // leaf.
    while (tree[i].value < 0) {
        const uint32_t b = readBits(1);
        i = b == 0 ? tree[i].child0 : tree[i].child1;
    }
    const int32_t s = tree[i].value;
    if (!withExtraBits)
        return s;
    if (s > 63)
        return kBeyondExtraRange;
    // Symbol 5 reads one extra bit and gives 6 or 7; symbols 0..3 read none and stand for
    // themselves.
    return tree[i].base + static_cast<int32_t>(readBits(s / 4));
}

// ---------------------------------------------------------------------------------------------
// Frame decoding

const int32_t* ReferenceDecoder::decodeFrame()
{
    const int W = binCount;
    const int C = outputChannels;

    // 1. Carry the look-ahead rows.
    for (int ch = 0; ch < C; ++ch)
        for (int r = 0; r < 16; ++r)
            for (int k = 0; k < W; ++k) {
                // The rows from 128 up, written while the previous frame was decoded, become rows
                // 0..15 of this frame.
                row(spectrumRe_[ch], r)[k] = row(spectrumRe_[ch], 128 + r)[k];
                row(spectrumIm_[ch], r)[k] = row(spectrumIm_[ch], 128 + r)[k];
            }

    // 2. The block handed out, and the block after it zeroed.
    outputBlock_ = &ring_[static_cast<size_t>(ringPos_) * C];
    // Row s adds 2·W samples starting at s·W, so the frame's last rows reach into the next block.
    // That block is zeroed here before this frame adds to it, while the current block keeps what
    // the previous frame spilled into it.
    for (int64_t i = int64_t{ringPos_ + frameLength} * C; i < int64_t{ringPos_ + 2 * frameLength} * C; ++i)
        ring_[static_cast<size_t>(i)] = 0;

    // 3. Rows the frame builds from zero: the look-ahead rows and the odd rows from 17 on.
    for (int ch = 0; ch < C; ++ch) {
        for (int r = 0; r < kRowCount; ++r) {
            // Even rows below 128 are left to the noise layer, which adds to those below kRowCount
            // - kSubblocksPerFrame and overwrites the rest.
            if (r >= 128 || (r >= 17 && r % 2 == 1)) {
                std::fill_n(row(spectrumRe_[ch], r), W, 0);
                std::fill_n(row(spectrumIm_[ch], r), W, 0);
            }
        }
    }

    // 4. and 5. Find the sync and move to the wanted frame.
    findNextSync();
    // At this point the reader stands on the sync of readerFrame; the loops below move it to
    // nextFrame.
    if (nextFrame != readerFrame) {
        // Each backward step ends on an earlier sync, because the search starts behind the current
        // one.
        while (readerFrame > nextFrame) {
            findPreviousSync();
            readerFrame -= 1;
        }
        // The count stops at the end of the data, where the reader stands on no sync.
        while (readerFrame < nextFrame && !endOfData_) {
            skipSync();
            findNextSync();
            readerFrame += 1;
        }
    }

    // 6. The frame's content.
    const bool frameRead = !endOfData_;
    // If the end of the data came before a sync, the rows keep only their carried content, and the
    // synthesis below still turns that into samples.
    if (frameRead) {
        skipSync();
        for (auto& tree : trees_)
            readTree(tree);
        // The noise layer overwrites part of the even rows, so atoms must be added after it to
        // stay in the rows. With mono output, the atoms of every stream channel go into channel 0.
        decodeEnvelopes();
        reconstructSpectrum();
        for (int L = 0; L < 5; ++L)
            for (int c = 0; c < streamChannels_; ++c)
                decodeAtoms(L, C == 1 ? 0 : c);
    }

    // 7. Synthesis.
    for (int ch = 0; ch < C; ++ch)
        for (int j = 0; j < kSubblocksPerFrame; ++j)
            synthesizeRow(ch, j);

    // 8. and 9. A call that found no frame leaves the reader's frame count where it is, so that
    // a later backward seek counts only the frames that exist.
    if (frameRead)
        readerFrame += 1;
    nextFrame += 1;
    ringPos_ += frameLength;
    // Once the next block would be the ring's last, it already holds this frame's spill, so it is
    // copied to the start and the ring starts again. With frame length F, the blocks at 0, F and
    // 2F are handed out, then the spill in 3F moves to 0.
    if (ringPos_ >= ringLength_ - frameLength) {
        for (int64_t i = 0; i < int64_t{frameLength} * C; ++i)
            ring_[static_cast<size_t>(i)] = ring_[static_cast<size_t>(int64_t{ringPos_} * C + i)];
        ringPos_ = 0;
    }
    return outputBlock_;
}

void ReferenceDecoder::decodeEnvelopes()
{
    Tree& valueTree = trees_[0];
    Tree& runTree = trees_[1];
    // Symbols map to signed values in zigzag order: 0, 1, 2, 3 and 4 become 0, 1, -1, 2 and -2.
    auto mapped = [](int32_t v) { return v % 2 == 1 ? (v + 1) / 2 : -(v / 2); };
    for (int c = 0; c < streamChannels_; ++c) {
        for (int b = 0; b < kBandCount[bandLayout_]; ++b) {
            // The first value of a band is absolute; each later one is a change from the previous
            // target.
            int32_t r = mapped(decodeSymbol(valueTree, false));
            envelopeLevels_[c][0][b] = static_cast<uint8_t>(r);
            int32_t s = 0;
            for (;;) {
                // A run covers run steps and ends exactly on its new value, dividing toward zero
                // in between: from 10 to 4 over 3 steps gives 8, 6 and 4.
                const int32_t run = decodeSymbol(runTree, true) + 1;
                const int32_t w = r + mapped(decodeSymbol(valueTree, false));
                for (int32_t k = 1; k <= run; ++k) {
                    // A run that would pass step 63 sets undefinedCaseSeen and drops its remaining
                    // steps; s then reaches 63, so the band ends.
                    if (s + k > 63) {
                        undefinedCaseSeen = true;
                        break;
                    }
                    envelopeLevels_[c][s + k][b] = static_cast<uint8_t>(r + (k * (w - r)) / run);
                }
                r = w;
                s += run;
                if (s >= 63)
                    break;
            }
        }
    }
}

int32_t ReferenceDecoder::equalizedLevel(int32_t code, int offsetIndex, int channel) const
{
    // A negative code, which comes from envelope byte 0, stays -1, and levelToGain turns that into
    // zero gain.
    if (code < 0)
        return -1;
    if (offsetIndex > 63)
        offsetIndex = 63;
    // For example, code 20 with table entry 60 gives 28; the result is then clamped to 0..39.
    int32_t level = code + eqTable[channel][offsetIndex] - 52;
    if (level < 0)
        level = 0;
    if (level > 39)
        level = 39;
    return level;
}

void ReferenceDecoder::decodeAtoms(int L, int o)
{
    const int p = streamRateShift_;
    const int q = rateShift;
    // There are 2^(L+3) groups, each with F = 2^(p+10-L) places. An atom covers span = 2·step - 1
    // rows starting at row g·step, so atoms in neighbouring groups overlap by step - 1 rows.
    const int32_t F = 1 << (p + 10 - L);
    const int step = 1 << (4 - L);
    const int span = 2 * step - 1;
    int32_t pos = 1;
    int32_t g = 0;
    for (;;) {
        pos += decodeSymbol(trees_[3], true);
        // Places run 1..F-2 within a group, and passing F-2 carries into the next group. With F =
        // 1024, a position of 1030 becomes place 8 of the next group, and 1023 becomes place 1.
        while (pos >= F - 1) {
            pos -= F - 2;
            g += 1;
        }
        // Stepping past the last group ends the list.
        if (g >= (1 << (L + 3)))
            return;
        const int32_t levelClass = decodeSymbol(trees_[2], false);
        const int32_t h = pos >> (4 - L);
        const int eqIndex = h >> q;
        const int32_t level = equalizedLevel(levelClass, eqIndex, o);
        const int32_t phase = static_cast<int32_t>(readBits(3));
        // Atoms at bin 0, or at or above the last bin of the output rate, are skipped only after
        // their class and phase are read, so the reader stays in step.
        if (!(h == 0 || h + 1 > lastBin_)) {
            const int32_t m = levelToGain(level);
            for (int k = 0; k < span; ++k) {
                // For L below 4 the last group reaches row 128 or higher, into the look-ahead rows
                // carried to the next frame; L = 0 reaches row 7·16 + 30 = 142.
                const int r = g * step + k;
                // Angles use 512 steps per turn, so each of the 8 phase values is an eighth of a
                // turn.
                const int64_t angle = 64 * int64_t{phase} - 256 * int64_t{h} - 128 +
                                      int64_t{k + 1} * (2 * int64_t{pos} + 1) * (int64_t{1} << (L + 3));
                const int phi = static_cast<int>(angle & 511);
                // The amplitude is the gain times the window value, with 4096 as one. Its sine and
                // cosine parts go into bin h and, negated, into bin h + 1.
                const int32_t t = mul12(m, atomWindow_[L][k]);
                const int32_t sn = mul12(t, sineTable_[phi]);
                const int32_t cs = mul12(t, sineTable_[(phi + 128) % 512]);
                int32_t* re = row(spectrumRe_[o], r);
                int32_t* im = row(spectrumIm_[o], r);
                re[h] = wrapAdd(re[h], sn);
                re[h + 1] = wrapSub(re[h + 1], sn);
                im[h] = wrapAdd(im[h], cs);
                im[h + 1] = wrapSub(im[h + 1], cs);
            }
        }
        // The next gap counts from the place after this atom, so a gap of 0 means the next place.
        pos += 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Noise layer

void ReferenceDecoder::reconstructSpectrum()
{
    const int R = kRowCount;
    const int S = kSubblocksPerFrame;
    // With equal channel counts, each channel's noise goes into its own rows. Otherwise, when
    // stereo is folded to mono, both channels' levels make one noise row in channel 0. Noise block
    // j goes to row 2j.
    if (streamChannels_ == outputChannels) {
        for (int c = 0; c < streamChannels_; ++c)
            for (int j = 0; j < kNoiseBlocksPerFrame; ++j)
                synthesizeNoiseRow(2 * j < R - S, c, envelopeLevels_[c][j].data(), nullptr,
                                   row(spectrumRe_[c], 2 * j), row(spectrumIm_[c], 2 * j));
    } else {
        for (int j = 0; j < kNoiseBlocksPerFrame; ++j)
            synthesizeNoiseRow(2 * j < R - S, 0, envelopeLevels_[0][j].data(), envelopeLevels_[1][j].data(),
                               row(spectrumRe_[0], 2 * j), row(spectrumIm_[0], 2 * j));
    }
}

void ReferenceDecoder::synthesizeNoiseRow(bool addMode, int channel, const uint8_t* levels,
                                          const uint8_t* secondLevels, int32_t* reRow, int32_t* imRow)
{
    const int M = bandLayout_;
    const auto edge = [M](int k) { return kBandEdges[M][k]; };
    auto checked = [this](int64_t v) {
        if (!fitsInt32(v))
            undefinedCaseSeen = true;
        return v;
    };

    for (int k = 0; k < binCount; ++k)
        envelope_[k] = 0;
    for (int i = 0; i < kBandCount[M]; ++i) {
        // Once a band starts past the last bin of the output rate, it and every later band are
        // dropped.
        if (edge(i) > lastBin_)
            break;
        // Scales the band's middle edge to the 64-entry table by the bin count: edge 128 with 256
        // bins gives 32.
        const int offsetIndex = (edge(i + 1) * 64) >> (rateShift + 6);
        int64_t d;
        if (secondLevels == nullptr) {
            // Envelope bytes store level + 1, so byte 0 means silence.
            d = levelToGain(equalizedLevel(levels[i] - 1, offsetIndex, channel));
        } else {
            const int64_t g0 = levelToGain(equalizedLevel(levels[i] - 1, offsetIndex, 0));
            const int64_t g1 = levelToGain(equalizedLevel(secondLevels[i] - 1, offsetIndex, 1));
            // Each folded channel goes through its own equalizer, and the sum is scaled by 3/4.
            // checked flags any intermediate value outside 32 bits but passes the 64-bit value on.
            d = checked(3 * checked(g0 + g1)) / 4;
        }
        // Neighbouring triangles overlap and add, so a bin between two band peaks gets part of
        // both gains.
        for (int k = edge(i); k < edge(i + 2) && k <= lastBin_; ++k)
            envelope_[k] = checked(envelope_[k] + checked(d * bandShapes_[i][k - edge(i)]) / 256);
    }

    // Products with the phasors, each shifted right arithmetically by 9 before it is put.
    auto put = [&](int32_t* target, int64_t product) {
        const int32_t v = static_cast<int32_t>(checked(product) >> 9);
        *target = addMode ? wrapAdd(*target, v) : v;
    };
    // The phasor index carries over between rows and channels through noiseIndex_, so each row
    // continues through the table instead of starting over.
    int32_t P = noiseIndex_;
    if (!addMode) {
        // Bin 0 gets no noise: it is cleared in overwrite mode and left as it is in add mode.
        reRow[0] = 0;
        imRow[0] = 0;
    }
    put(&reRow[1], envelope_[1] * noiseCos_[P]);
    put(&imRow[1], envelope_[1] * noiseSin_[P]);
    P += 1;
    // Above 1021 the index drops by 1021, so P + 1 stays below 1024; 1020 + 2 becomes 1.
    if (P > 1021)
        P -= 1021;
    for (int k = 2; k <= lastBin_; k += 2) {
        put(&reRow[k], envelope_[k] * noiseCos_[P]);
        put(&imRow[k], envelope_[k] * noiseSin_[P]);
        put(&reRow[k + 1], envelope_[k + 1] * noiseCos_[P + 1]);
        put(&imRow[k + 1], envelope_[k + 1] * noiseSin_[P + 1]);
        P += 2;
        if (P > 1021)
            P -= 1021;
    }
    noiseIndex_ = P;
}

// ---------------------------------------------------------------------------------------------
// Synthesis

void ReferenceDecoder::synthesizeRow(int c, int s)
{
    const int W = binCount;
    const int N = 2 * W;
    const int C = outputChannels;
    // Real parts go in 0..W-1, zero goes at W, and the imaginary part of bin k goes at N - k, so
    // one N-point real transform gives 2·W samples.
    const int32_t* re = row(spectrumRe_[c], s);
    const int32_t* im = row(spectrumIm_[c], s);
    for (int k = 0; k < W; ++k)
        transformBuffer_[k] = re[k];
    transformBuffer_[W] = 0;
    for (int k = 1; k <= W - 1; ++k)
        transformBuffer_[N - k] = im[k];
    inverseRealTransform(N, transformBuffer_.data());
    for (int n = 0; n < N; ++n) {
        int32_t& out = outputBlock_[static_cast<size_t>(s * W + n) * C + c];
        // Samples are added, not stored: row s covers samples s·W to s·W + 2W - 1 and overlaps the
        // next row by W.
        out = wrapAdd(out, transformBuffer_[n]);
    }
}

void ReferenceDecoder::inverseRealTransform(int N, int32_t* x)
{
    // Each pair (i, N - i) is halved and turned into a sum and a difference for the Hartley
    // transform. Halving first keeps each result no larger in magnitude than the larger input.
    // Entries 0 and N/2 pass through unchanged.
    for (int i = 1; i <= N / 2 - 1; ++i) {
        const int j = N - i;
        const int32_t a = x[i] / 2;
        const int32_t b = x[j] / 2;
        x[j] = wrapSub(a, b);
        x[i] = wrapAdd(a, b);
    }
    hartleyTransform(x, N);
}

void ReferenceDecoder::hartleyTransform(int32_t* x, int n)
{
    // 1. Bit-reversal permutation.
    int j = 0;
    // n is 2·binCount, a power of two. j tracks i with its bits reversed by adding 1 from the top
    // bit down, and swapping only when i > j swaps each pair once.
    for (int i = 1; i < n; ++i) {
        int bit = n / 2;
        for (;;) {
            j ^= bit;
            if (j & bit)
                break;
            bit >>= 1;
        }
        if (i > j)
            std::swap(x[i], x[j]);
    }

    int L = 0;
    while ((1 << L) < n)
        ++L;

    // An even log2(n) starts with a 4-point pass and an odd one with an 8-point pass, so every
    // later stage merges four blocks. n = 128 does 8, then stages of 32 and 128.
    if (L % 2 == 0) {
        // 2. First pass in groups of four.
        for (int f = 0; f < n; f += 4) {
            const int32_t f0 = wrapAdd(x[f], x[f + 1]);
            const int32_t f1 = wrapSub(x[f], x[f + 1]);
            const int32_t f2 = wrapAdd(x[f + 2], x[f + 3]);
            const int32_t f3 = wrapSub(x[f + 2], x[f + 3]);
            x[f] = wrapAdd(f0, f2);
            x[f + 1] = wrapAdd(f1, f3);
            x[f + 2] = wrapSub(f0, f2);
            x[f + 3] = wrapSub(f1, f3);
        }
    } else {
        // 3. First pass in groups of eight.
        for (int f = 0; f < n; f += 8) {
            const int32_t* p = &x[f];
            const int32_t s1 = wrapAdd(p[0], p[1]), c1 = wrapSub(p[0], p[1]);
            const int32_t s2 = wrapAdd(p[2], p[3]), c2 = wrapSub(p[2], p[3]);
            const int32_t s3 = wrapAdd(p[4], p[5]), c3 = wrapSub(p[4], p[5]);
            const int32_t s4 = wrapAdd(p[6], p[7]), c4 = wrapSub(p[6], p[7]);
            const int32_t f0 = wrapAdd(s1, s2), f1 = wrapSub(s1, s2);
            const int32_t g0 = wrapAdd(c1, c2), g1 = wrapSub(c1, c2);
            const int32_t f2 = wrapAdd(s3, s4), f3 = wrapSub(s3, s4);
            // In place of the cos plus sin of an eighth of a turn, the odd half uses its value √2.
            const int32_t g2 = mul12(kRoot2, c3), g3 = mul12(kRoot2, c4);
            x[f] = wrapAdd(f0, f2);
            x[f + 4] = wrapSub(f0, f2);
            x[f + 2] = wrapAdd(f1, f3);
            x[f + 6] = wrapSub(f1, f3);
            x[f + 1] = wrapAdd(g0, g2);
            x[f + 5] = wrapSub(g0, g2);
            x[f + 3] = wrapAdd(g1, g3);
            x[f + 7] = wrapSub(g1, g3);
        }
    }

    // 4.
    if (n < 16)
        return;

    // 5. Stages.
    int k = L % 2;
    for (;;) {
        // Each stage merges four sub-transforms of size k1 into one of 4·k1 until that covers n: n
        // = 256 goes 4, 16, 64, 256.
        k += 2;
        const int k1 = 1 << k;
        const int k2 = 2 * k1;
        const int k3 = 3 * k1;
        const int k4 = 4 * k1;
        const int kx = k1 / 2;

        for (int f = 0; f < n; f += k4) {
            // Index 0 of each group needs no rotation, and index kx, at an eighth of a turn, needs
            // only the √2 factor; the loop below handles every other index.
            const int g = f + kx;
            {
                const int32_t f0 = wrapAdd(x[f], x[f + k1]);
                const int32_t f1 = wrapSub(x[f], x[f + k1]);
                const int32_t f2 = wrapAdd(x[f + k2], x[f + k3]);
                const int32_t f3 = wrapSub(x[f + k2], x[f + k3]);
                x[f] = wrapAdd(f0, f2);
                x[f + k2] = wrapSub(f0, f2);
                x[f + k1] = wrapAdd(f1, f3);
                x[f + k3] = wrapSub(f1, f3);
            }
            {
                const int32_t g0 = wrapAdd(x[g], x[g + k1]);
                const int32_t g1 = wrapSub(x[g], x[g + k1]);
                const int32_t g2 = mul12(kRoot2, x[g + k2]);
                const int32_t g3 = mul12(kRoot2, x[g + k3]);
                x[g] = wrapAdd(g0, g2);
                x[g + k2] = wrapSub(g0, g2);
                x[g + k1] = wrapAdd(g1, g3);
                x[g + k3] = wrapSub(g1, g3);
            }
        }

        for (int i = 1; i <= kx - 1; ++i) {
            // t is counted in 512ths of a turn: index i of a 4·k1-point block turns by i/(4·k1) of
            // a turn, so k1 = 8 gives t = 16·i. c2 and s2 are for twice that angle.
            const int t = i * (128 >> k);
            const int32_t c1 = sineTable_[(t + 128) % 512];
            const int32_t s1 = sineTable_[t % 512];
            const int32_t c2 = sineTable_[(2 * t + 128) % 512];
            const int32_t s2 = sineTable_[(2 * t) % 512];
            for (int f = i; f < n; f += k4) {
                // g is f's mirror within the block, because a Hartley butterfly mixes x[i] with
                // x[k1 - i].
                const int g = f + k1 - 2 * i;
                int32_t a, b;
                b = wrapSub(mul12(s2, x[f + k1]), mul12(c2, x[g + k1]));
                a = wrapAdd(mul12(c2, x[f + k1]), mul12(s2, x[g + k1]));
                const int32_t f0 = wrapAdd(x[f], a), f1 = wrapSub(x[f], a);
                const int32_t g0 = wrapAdd(x[g], b), g1 = wrapSub(x[g], b);
                b = wrapSub(mul12(s2, x[f + k3]), mul12(c2, x[g + k3]));
                a = wrapAdd(mul12(c2, x[f + k3]), mul12(s2, x[g + k3]));
                const int32_t f2 = wrapAdd(x[f + k2], a), f3 = wrapSub(x[f + k2], a);
                const int32_t g2 = wrapAdd(x[g + k2], b), g3 = wrapSub(x[g + k2], b);
                b = wrapSub(mul12(s1, f2), mul12(c1, g3));
                a = wrapAdd(mul12(c1, f2), mul12(s1, g3));
                x[f] = wrapAdd(f0, a);
                x[f + k2] = wrapSub(f0, a);
                x[g + k1] = wrapAdd(g1, b);
                x[g + k3] = wrapSub(g1, b);
                b = wrapSub(mul12(c1, g2), mul12(s1, f3));
                a = wrapAdd(mul12(s1, g2), mul12(c1, f3));
                x[g] = wrapAdd(g0, a);
                x[g + k2] = wrapSub(g0, a);
                x[f + k1] = wrapAdd(f1, b);
                x[f + k3] = wrapSub(f1, b);
            }
        }

        if (k4 >= n)
            break;
    }
}

} // namespace zarrow::reference
