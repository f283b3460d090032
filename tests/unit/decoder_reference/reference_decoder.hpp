#pragma once
// A second frame decoder, for tests only: every step of the frame decoding written out plainly,
// one operation at a time, with no regard for speed, so that the production decoder can be
// compared with it sample by sample. It shares no code with core/decoder.
//
// Arithmetic: products are formed in 64 bits, shifted right arithmetically and truncated to
// 32 bits; sums wrap at 32 bits (done in unsigned arithmetic); divisions truncate toward zero.
//
// Three points where both decoders keep the sound behaviour rather than the letter of the
// format's decoding steps:
//   - every set-up starts with the end-of-data flag clear (the trees still carry over);
//   - the backward sync search tests its blocks of 16 positions down to the block at bit 0
//     whatever the end-of-data flag says, and places the reader exactly on the sync it finds;
//   - a call that finds no frame, and a forward seek that runs out of syncs, leave the
//     reader's frame count where it is, so that seeking back from beyond the end counts only
//     frames that exist.
//
// Where the stream is malformed, it does what the production decoder documents: a tree
// description needing more than 256 nodes stops there and leaves the single leaf of symbol 0;
// a symbol above 63 decoded with extra bits gives 262140 and reads nothing more; a backward
// sync search that finds nothing leaves the reader as it was. Two situations have no
// documented behaviour; the decoder handles them in a natural way but raises
// `undefinedCaseSeen`, so that tests compare only what both decoders must agree on:
//   - an envelope run passing step 63 (the steps up to 63 are written, the band ends there);
//   - a noise product outside 32 bits (computed exactly in 64 bits).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zarrow::reference {

class ReferenceDecoder {
public:
    // Frame geometry shared by every set-up.
    static constexpr int kSubblocksPerFrame = 128;
    static constexpr int kRowCount = 144;
    static constexpr int kNoiseBlocksPerFrame = 64;

    // Same arguments as the production set-up; the noise generator state is passed in and
    // advanced. Clears the end-of-data flag; keeps the four trees of the previous set-up.
    void setUp(std::span<const uint8_t> stream, int32_t totalSamples, int32_t streamRateShift, int32_t& rateShift,
               int32_t streamChannels, bool downmixToMono, int32_t bandLayout, uint32_t& noiseSeed);
    const int32_t* decodeFrame();
    int32_t seek(int32_t frame);

    void updateEqualizer(const std::array<uint8_t, 11>& bands);
    void buildEqTable(const uint8_t points[2][9], const uint8_t channelLevels[2]);

    // Sizes, as the production decoder exposes them.
    int32_t frameCount = 0;
    int32_t frameLength = 0;
    int32_t streamFrameLength = 0;
    int32_t binCount = 0;
    int32_t outputChannels = 0;
    int32_t rateShift = 0;
    int32_t nextFrame = 0;
    int32_t readerFrame = 0;

    // Reader state after the last call, counted the way the reader's repositioning counts it.
    int64_t readerPosition() const { return position(); }
    bool endOfData() const { return endOfData_; }

    bool undefinedCaseSeen = false;

    int32_t eqTable[2][64] = {};

private:
    struct Node {
        int32_t value = 0;
        uint8_t child0 = 0;
        uint8_t child1 = 0;
        int32_t base = 0;
    };
    using Tree = std::array<Node, 512>;

    // Bit reader
    uint32_t word(int32_t index) const;
    void refill();
    uint32_t readBits(int count);
    int64_t position() const { return 16 * int64_t{wordIndex_} - bitCount_; }
    void reposition(int64_t bit);
    void slide(uint32_t& window);
    bool syncAt(int64_t bit) const;
    void findNextSync();
    bool findPreviousSync();
    void skipSync();
    void readTree(Tree& tree);
    int32_t decodeSymbol(const Tree& tree, bool withExtraBits);

    // Frame content
    void decodeEnvelopes();
    void decodeAtoms(int resolution, int outputChannel);
    int32_t equalizedLevel(int32_t code, int offsetIndex, int channel) const;
    void reconstructSpectrum();
    void synthesizeNoiseRow(bool addMode, int channel, const uint8_t* levels, const uint8_t* secondLevels,
                            int32_t* reRow, int32_t* imRow);

    // Synthesis
    void synthesizeRow(int channel, int row);
    void inverseRealTransform(int size, int32_t* x);
    void hartleyTransform(int32_t* x, int size);

    int32_t* row(std::vector<int32_t>& plane, int r) { return &plane[static_cast<size_t>(r) * binCount]; }

    // Configuration
    std::vector<uint16_t> words_;
    int32_t wordCount_ = 0;
    int32_t totalSamples_ = 0;
    int32_t streamRateShift_ = 0;
    int32_t streamChannels_ = 0;
    int32_t bandLayout_ = 0;
    int32_t lastBin_ = 0;
    int32_t ringLength_ = 0;

    // Bit reader
    int32_t wordIndex_ = 0;
    uint32_t bitBuffer_ = 0;
    int32_t bitCount_ = 0;
    bool endOfData_ = false;

    // Trees: envValue, envRun, level, gap; kept across set-ups
    std::array<Tree, 4> trees_{};

    // Working storage
    std::vector<std::vector<std::vector<uint8_t>>> envelopeLevels_; // [channel][step][band]
    std::array<std::vector<int32_t>, 2> spectrumRe_;
    std::array<std::vector<int32_t>, 2> spectrumIm_;
    std::vector<int32_t> ring_;
    int32_t ringPos_ = 0;
    int32_t* outputBlock_ = nullptr;
    std::vector<std::vector<int32_t>> bandShapes_;
    std::vector<int64_t> envelope_;
    std::array<int32_t, 1024> noiseSin_{};
    std::array<int32_t, 1024> noiseCos_{};
    int32_t noiseIndex_ = 0;
    std::array<int16_t, 512> sineTable_{};
    std::array<std::array<int32_t, 31>, 5> atomWindow_{};
    std::array<int32_t, 512> transformBuffer_{};
};

} // namespace zarrow::reference
