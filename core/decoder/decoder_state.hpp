#pragma once
// The frame decoder: one DecoderState per decoded stream. Several may live in one process.
//
// What the decoder remembers between frames (carried spectrum rows, ring, trees, bit reader,
// frame counters, noise position) is kept apart from per-frame scratch (transform buffer,
// envelope row, envelope levels).

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace zarrow {

// State of the noise generator. Every set-up advances it by 3072 steps and the noise tables
// depend on it, so tools that decode files independently hand in a fresh one (seed 0).
struct NoiseSeed {
    std::atomic<uint32_t> value{0};
};

// The generator state that belongs to the process: 0 at program start, never reset.
NoiseSeed& processNoiseSeed();

// Set-up results.
//   0  ready
//  -1  memory ran out
//  -2  header values the decoder cannot represent (channels not 1 or 2, band layout above 4,
//      rate orders above 2 or negative, negative sample count)
inline constexpr int kSetUpOk = 0;
inline constexpr int kSetUpNoMemory = -1;
inline constexpr int kSetUpUnsupported = -2;

// One Huffman tree node. Inner nodes have value -1 and child indices; leaves hold a symbol
// and, for symbols up to 63, the base of their extra-bits range.
struct TreeNode {
    int32_t value = 0;
    uint8_t child0 = 0;
    uint8_t child1 = 0;
    int32_t base = 0;
};
using HuffmanTree = std::array<TreeNode, 512>;

class DecoderState {
public:
    DecoderState() = default;
    DecoderState(const DecoderState&) = delete;
    DecoderState& operator=(const DecoderState&) = delete;

    // stream: the "zrst" body, read as little-endian 16-bit words (an odd last byte is ignored).
    // rateShift is limited to streamRateShift and the value used is written back.
    int decoderSetUp(std::span<const uint8_t> stream, int32_t totalSamples, int32_t streamRateShift,
                     int32_t& rateShift, int32_t streamChannels, bool downmixToMono,
                     int32_t bandLayout, NoiseSeed& noiseSeed = processNoiseSeed());

    // The next block: frameLength x outputChannels interleaved samples at 256 x 16-bit scale,
    // valid until the next decodeFrame or decoderFree.
    const int32_t* decodeFrame();

    // Limits the frame index to 0..frameCount, stores it in nextFrame and returns it. May be
    // called from another thread while a frame is decoded.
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
    int32_t frameLength = 0;
    int32_t streamFrameLength = 0;
    int32_t binCount = 0;
    int32_t outputChannels = 0;
    int32_t rateShift = 0;

    // The rest of the record (configuration, carried state, scratch) is laid out by the
    // decoder's own stages.

private:
    std::atomic<int32_t> nextFrame_{0};
};

} // namespace zarrow
