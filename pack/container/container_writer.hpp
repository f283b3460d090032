#pragma once
// Writes Zarrow containers: "RIFF" <size> "ZRit" followed by chunks, without padding.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/container/stream_info.hpp"

namespace zarrow::pack {

struct Chunk {
    std::string id; // four characters
    std::vector<uint8_t> body;
};

// The whole file: header and the chunks in the order given (any order, extra chunks, odd sizes).
std::vector<uint8_t> writeContainer(std::span<const Chunk> chunks);

Chunk fmtChunk(int32_t sampleFrames, uint8_t streamRateShift, uint8_t channels, uint8_t bandLayout,
               int32_t sampleRate, uint8_t version = 1);
Chunk fileChunk(std::span<const SegmentEntry> segments, std::string_view sourceName);
Chunk rawChunk(int32_t rawLength, std::span<const uint8_t> packedRaw);
// A "raw " chunk holding these non-audio bytes, packed.
Chunk packedRawChunk(std::span<const uint8_t> rawBytes);
Chunk streamChunk(std::span<const uint8_t> stream);
// A "zrst" body from 16-bit words, stored little-endian.
Chunk streamChunk(std::span<const uint16_t> words);

void appendLe32(std::vector<uint8_t>& out, uint32_t value);

} // namespace zarrow::pack
