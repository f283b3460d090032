#pragma once
// The production decoder and the reference decoder driven side by side over the same stream,
// with every observable result compared: set-up sizes, every output sample, nextFrame,
// readerFrame and the reader's position and end-of-data flag after each call.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/decoder/decoder_state.hpp"
#include "reference_decoder.hpp"

namespace zarrow::reference {

struct StreamSetUp {
    int32_t totalSamples = 0;
    int32_t streamRateShift = 0;
    int32_t rateShift = 0;
    int32_t channels = 1;
    bool downmixToMono = false;
    int32_t bandLayout = 0;
};

// What one call of decodeFrame showed.
enum class FrameMatch {
    same,
    // The reference met a case whose result no decoder documents (see reference_decoder.hpp);
    // nothing is compared from here on.
    undefined,
};

class DecoderPair {
public:
    // Both decoders draw their noise tables from the given generator states; by default each
    // pair has fresh ones (seed 0).
    DecoderPair() : productionSeed_(&ownProductionSeed_), referenceSeed_(&ownReferenceSeed_) {}
    DecoderPair(NoiseSeed& productionSeed, uint32_t& referenceSeed)
        : productionSeed_(&productionSeed), referenceSeed_(&referenceSeed) {}

    // Sets both up on a copy of the stream kept by the pair; fails the test when the sizes, the
    // rate order written back or the noise generator states differ.
    void setUp(std::span<const uint8_t> stream, const StreamSetUp& setUp);
    void seek(int32_t frame);
    void updateEqualizer(const std::array<uint8_t, 11>& bands);

    // Decodes one frame with both and compares; adds a failure naming `context` on a difference.
    FrameMatch decodeAndCompare(const std::string& context);
    // Decodes `count` frames; stops at the first undefined case or difference. Returns the number
    // of frames that matched.
    int decodeAndCompare(int count, const std::string& context);

    // FNV-1a over the little-endian bytes of the last block both decoders agreed on.
    uint64_t lastChecksum() const { return lastChecksum_; }

    DecoderState& production() { return production_; }
    ReferenceDecoder& reference() { return reference_; }

private:
    std::vector<uint8_t> stream_; // the production decoder reads it in place
    DecoderState production_;
    ReferenceDecoder reference_;
    NoiseSeed ownProductionSeed_;
    uint32_t ownReferenceSeed_ = 0;
    NoiseSeed* productionSeed_;
    uint32_t* referenceSeed_;
    uint64_t lastChecksum_ = 0;
    int framesDecoded_ = 0;
};

} // namespace zarrow::reference
