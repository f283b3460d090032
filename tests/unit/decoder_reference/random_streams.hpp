#pragma once
// Random frame content and frame streams for comparing decoders, built with the stream writer.
// The generator draws only from the raw output of mt19937, so a seed gives the same stream
// with every compiler and library.

#include <cstdint>
#include <random>
#include <vector>

#include "pack/stream/stream_writer.hpp"

namespace zarrow::reference {

class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    // lo..hi, both included.
    int uniform(int lo, int hi) { return lo + static_cast<int>(engine_() % static_cast<uint32_t>(hi - lo + 1)); }
    bool chance(int percent) { return uniform(0, 99) < percent; }
    uint32_t bits(int count) { return count == 0 ? 0u : static_cast<uint32_t>(engine_()) >> (32 - count); }

private:
    std::mt19937 engine_;
};

struct ContentLimits {
    // Highest envelope byte (level + 1). Noise products stay within 32 bits while the level
    // after the equalizer offset is at most 29 (28 when two channels are folded into one).
    int maxLevelByte = 26;
    int maxAtomsPerList = 10;
    int maxLevelClass = 45; // classes above 39 are clamped by the decoder
};

// Envelope tracks of several kinds (silent, constant, ramps, steps at random) and atoms at
// random grid places.
pack::FrameContent randomFrame(const pack::StreamFormat& format, Random& random, const ContentLimits& limits);

struct StreamRecipe {
    int frames = 4;
    int maxJunkBits = 0; // random junk of up to this many bits before every frame and at the end
    pack::StreamWriterOptions writer{};
    ContentLimits limits{};
};

struct BuiltStream {
    std::vector<uint8_t> bytes;
    std::vector<int64_t> frameStarts;
    std::vector<int64_t> falseSyncs;
};

BuiltStream randomStream(const pack::StreamFormat& format, Random& random, const StreamRecipe& recipe);

// The bits [from, to) of a written stream as a stream of its own (zero-padded to a word).
std::vector<uint8_t> sliceBits(const pack::BitWriter& bits, int64_t from, int64_t to);

} // namespace zarrow::reference
