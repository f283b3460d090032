#pragma once
// The frame decoder: one DecoderState per decoded stream. Several may live in one process.
//
// A frame holds frameLength samples per channel: for each channel a picture of 128 rows of
// binCount frequency bins, filled with band-shaped noise and coded sinusoidal components
// (atoms), and turned into samples row by row by the synthesis. The output rate may be a power
// of two below the stream's rate; rows then keep only the lower bins.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "core/decoder/bit_reader.hpp"
#include "core/decoder/equalizer.hpp"
#include "core/decoder/huffman_tree.hpp"
#include "core/decoder/noise.hpp"
#include "core/decoder/noise_seed.hpp"
#include "core/decoder/synthesis.hpp"

namespace zarrow {

// Set-up results.
//   0  ready
//  -1  memory ran out
//  -2  header values the decoder cannot represent (channels not 1 or 2, band layout above 4,
//      rate orders above 2 or negative, negative sample count)
inline constexpr int kSetUpOk = 0;
inline constexpr int kSetUpNoMemory = -1;
inline constexpr int kSetUpUnsupported = -2;

class DecoderState {
public:
    static constexpr int kSubblocksPerFrame = 128;   // rows synthesized per frame
    static constexpr int kRowCount = 144;            // rows kept: 16 more are carried into the next frame
    static constexpr int kCarriedRows = kRowCount - kSubblocksPerFrame;
    static constexpr int kNoiseBlocksPerFrame = 64;  // envelope steps per frame, two rows each

    DecoderState() = default;
    DecoderState(const DecoderState&) = delete;
    DecoderState& operator=(const DecoderState&) = delete;

    // stream: the "zrst" body, read as little-endian 16-bit words (an odd last byte is ignored);
    // it must stay valid while the decoder is set up. totalSamples: samples per channel at the
    // output rate. rateShift is limited to streamRateShift and the value used is written back.
    // A decoder already set up is released first. Returns kSetUpOk, kSetUpNoMemory or
    // kSetUpUnsupported; after a failure the decoder is released.
    int decoderSetUp(std::span<const uint8_t> stream, int32_t totalSamples, int32_t streamRateShift,
                     int32_t& rateShift, int32_t streamChannels, bool downmixToMono,
                     int32_t bandLayout, NoiseSeed& noiseSeed = processNoiseSeed());

    // The next block: frameLength x outputChannels interleaved samples at 256 x 16-bit scale,
    // valid until the next decodeFrame or decoderFree; null when the decoder is not set up.
    const int32_t* decodeFrame();

    // Limits the frame index to 0..frameCount, stores it in nextFrame and returns it; the next
    // decodeFrame moves the reader there. May be called from another thread while a frame is
    // decoded: that frame's own advance of nextFrame then leaves the seek as it was asked.
    int32_t decoderSeek(int32_t frame);

    void decoderFree();

    // Rebuilds eqTable from the 11 equalizer settings (two channel levels, nine points).
    // May be called from another thread while frames are decoded: each entry is published
    // whole, never cleared or half-summed.
    void updateEqualizer(const std::array<uint8_t, 11>& bands);
    void buildEqTable(const uint8_t points[2][9], const uint8_t channelLevels[2]);

    // Read by players, writers and the status display.
    int32_t nextFrame() const { return nextFrame_.load(std::memory_order_relaxed); }
    int32_t frameCount = 0;
    int32_t frameLength = 0;       // output samples per channel per frame: 2^(rateShift + 13)
    int32_t streamFrameLength = 0; // the same at the stream's own rate
    int32_t binCount = 0;          // bins per row and samples per row: 2^(rateShift + 6)
    int32_t outputChannels = 0;
    int32_t rateShift = 0;

    // Inspection, for tests and tools.
    enum class Plane { kRe, kIm };
    bool isSetUp() const { return setUp_; }
    std::span<const int32_t> spectrumRow(Plane plane, int channel, int row) const;
    // The band bytes of one envelope step of the last frame read (0 silent, else level + 1).
    std::span<const uint8_t> envelopeLevels(int streamChannel, int step) const;
    // The frame at whose sync the reader stands; at the end of the data, the number of frames
    // found (a frame without data does not advance it).
    int32_t readerFrame() const { return readerFrame_; }
    const decoder::BitReader& reader() const { return reader_; }
    // Whether the last decodeFrame found its frame in the data. A frame it did not find, as in
    // a stream cut short, is made of what the frames before left in the rows: the unpack run
    // writes silence for it instead.
    bool lastFrameRead() const { return lastFrameRead_; }
    const decoder::HuffmanTree& tree(int index) const { return trees_[index]; }
    const decoder::NoiseLayer& noiseLayer() const { return noise_; }
    const decoder::EqTable& eqTable() const { return eqTable_; }
    // Bytes of working storage held by a set-up decoder, the record itself included.
    size_t memoryBytes() const;
    // The synthesis runs on the fastest path the processor has; tests and benchmarks may pick
    // another available one (every path gives the same samples).
    void useSynthesisPath(decoder::SynthesisPath path) { synthesisPath_ = path; }

private:
    enum Tree { kEnvValueTree, kEnvRunTree, kLevelTree, kGapTree, kTreeCount };

    int32_t symbol(Tree tree, bool withExtraBits)
    {
        return decoder::decodeSymbol(reader_, trees_[tree], lookups_[tree], withExtraBits);
    }
    int32_t* rowOf(Plane plane, int channel, int row)
    {
        const size_t index = (size_t(channel) * 2 + (plane == Plane::kIm ? 1 : 0)) * kPlaneRows + size_t(row);
        return spectrum_.data() + index * size_t(binCount);
    }
    void prepareRows();
    void moveToWantedFrame(int32_t wanted);
    void decodeEnvelopes();
    void reconstructSpectrum();
    void decodeAtoms(int resolution, int outputChannel);
    void addGroupAtoms(int resolution, int outputChannel, int32_t group, size_t atomCount);
    void synthesizeFrame();
    void advanceRing();

    // Configuration, set by set-up
    bool setUp_ = false;
    int32_t streamRateShift_ = 0;
    int32_t streamChannels_ = 0;
    int32_t bandCount_ = 0;
    int32_t lastBin_ = 0;
    int32_t ringLength_ = 0;

    // Carried from frame to frame
    decoder::BitReader reader_;
    int32_t readerFrame_ = 0;              // frame at whose sync the reader stands
    bool onSync_ = false;                  // the last search found a sync (else: at the end)
    bool lastFrameRead_ = false;           // the last decodeFrame read its frame's data
    std::atomic<int32_t> nextFrame_{0};    // frame the next decodeFrame produces
    std::array<decoder::HuffmanTree, kTreeCount> trees_{}; // kept across set-ups
    std::array<decoder::TreeLookup, kTreeCount> lookups_{}; // of the trees, rebuilt with them
    // Per output channel, re plane then im plane, kRowCount rows of binCount values: rows
    // 128..143 become rows 0..15 of the next frame, the even rows 16..126 keep the last noise.
    // Two unused rows follow each plane: 144 rows are a multiple of 4 KiB, and the same bin of
    // the two planes, which the atoms add to one after the other, would share the address bits
    // that the processor compares to forward stored values to loads, and wait for each other.
    static constexpr int kPlaneRows = kRowCount + 2;
    std::vector<int32_t> spectrum_;
    // outputChannels-interleaved samples, 4 blocks of frameLength. The block at ringPos starts
    // with the tail of the frame before (binCount samples); the synthesis adds to those and
    // writes the rest of the block and the first binCount samples of the block after it.
    std::vector<int32_t> ring_;
    int32_t ringPos_ = 0;
    const int32_t* outputBlock_ = nullptr;
    decoder::NoiseLayer noise_;            // phasor position
    decoder::EqTable eqTable_{};           // written by updateEqualizer from any thread

    // Scratch of one frame
    // The atoms of one group of an atom list, decoded and waiting to be added to the group's
    // rows: enough for every position of the widest group.
    struct PendingAtom {
        int32_t bin;
        int32_t amplitudes; // where the atom's row amplitudes start in kAtomAmplitude[L]
        int32_t phaseStart; // in 512ths of a turn, before the first row's step
        int32_t phaseStep;  // per row
    };
    std::vector<PendingAtom> pendingAtoms_;
    // Per stream channel, 64 envelope steps of bandCount bytes: 0 silent, else level + 1.
    std::vector<uint8_t> envelopeLevels_;
    decoder::SynthesisPath synthesisPath_ = decoder::fastestSynthesisPath();
    decoder::SynthesisWork transformBuffer_; // rows under transform, one per lane
};

} // namespace zarrow
