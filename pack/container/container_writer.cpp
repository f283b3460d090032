/*
 * Builds a RIFF-style byte image from chunks that the builder functions produce. writeContainer
 * writes the "RIFF" tag, a size placeholder and the "ZRit" form tag, then each chunk's four-byte
 * id, its little-endian body length and the body, with no padding, and finally patches the size.
 * The builders fill those bodies with little-endian words: packed format fields, a segment table
 * ending in a zero-terminated name, the unpacked length before the packed raw bytes, or the stream
 * bytes.
 */
#include "pack/container/container_writer.hpp"

#include "pack/container/raw_compressor.hpp"

namespace zarrow::pack {

void appendLe32(std::vector<uint8_t>& out, uint32_t value)
{
    // Least significant byte first: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Ids shorter than four characters are padded with spaces, and longer ones are cut to their first
// four.
static void appendId(std::vector<uint8_t>& out, std::string_view id)
{
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < id.size() ? static_cast<uint8_t>(id[i]) : uint8_t{' '});
}

std::vector<uint8_t> writeContainer(std::span<const Chunk> chunks)
{
    std::vector<uint8_t> out;
    appendId(out, "RIFF");
    // This placeholder is overwritten at the end, once the total length is known.
    appendLe32(out, 0);
    appendId(out, "ZRit");
    for (const Chunk& chunk : chunks) {
        appendId(out, chunk.id);
        appendLe32(out, static_cast<uint32_t>(chunk.body.size()));
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    }
    // The size counts everything after the tag and the size field, "ZRit" included: one chunk with
    // a 10-byte body gives 30 bytes in all and a size of 22.
    const auto riffSize = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
    return out;
}

Chunk fmtChunk(int32_t sampleFrames, uint8_t streamRateShift, uint8_t channels, uint8_t bandLayout,
               int32_t sampleRate, uint8_t version)
{
    Chunk chunk{"fmt ", {}};
    appendLe32(chunk.body, static_cast<uint32_t>(sampleFrames));
    // Four byte fields share one word: the shift in the low byte, then channels, band layout and
    // version in the high byte.
    appendLe32(chunk.body, uint32_t{streamRateShift} | uint32_t{channels} << 8 | uint32_t{bandLayout} << 16 |
                               uint32_t{version} << 24);
    appendLe32(chunk.body, static_cast<uint32_t>(sampleRate));
    return chunk;
}

Chunk fileChunk(std::span<const SegmentEntry> segments, std::string_view sourceName)
{
    Chunk chunk{"file", {}};
    appendLe32(chunk.body, static_cast<uint32_t>(segments.size()));
    for (const SegmentEntry& s : segments) {
        // Each segment takes 16 bytes, after the count word.
        for (int32_t field : {s.bytesPerSample, s.encoding, s.offset, s.length})
            appendLe32(chunk.body, static_cast<uint32_t>(field));
    }
    chunk.body.insert(chunk.body.end(), sourceName.begin(), sourceName.end());
    // The terminating zero is always written, so an empty name still adds one byte.
    chunk.body.push_back(0);
    return chunk;
}

Chunk rawChunk(int32_t rawLength, std::span<const uint8_t> packedRaw)
{
    Chunk chunk{"raw ", {}};
    chunk.body.reserve(4 + packedRaw.size());
    // The unpacked length goes before the packed bytes.
    appendLe32(chunk.body, static_cast<uint32_t>(rawLength));
    chunk.body.insert(chunk.body.end(), packedRaw.begin(), packedRaw.end());
    return chunk;
}

Chunk packedRawChunk(std::span<const uint8_t> rawBytes)
{
    return rawChunk(static_cast<int32_t>(rawBytes.size()), compressRaw(rawBytes));
}

Chunk streamChunk(std::span<const uint8_t> stream)
{
    return Chunk{"zrst", {stream.begin(), stream.end()}};
}

Chunk streamChunk(std::span<const uint16_t> words)
{
    Chunk chunk{"zrst", {}};
    chunk.body.reserve(words.size() * 2);
    // Each word is written low byte first.
    for (uint16_t w : words) {
        chunk.body.push_back(static_cast<uint8_t>(w));
        chunk.body.push_back(static_cast<uint8_t>(w >> 8));
    }
    return chunk;
}

} // namespace zarrow::pack
