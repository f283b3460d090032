#pragma once
// Zarrow files built by the writer side, and helpers to damage them.

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/container/stream_info.hpp"
#include "pack/container/container_writer.hpp"

namespace zarrow::test {

// A file's bytes in a heap block of exactly their size, so that the address sanitizer
// catches a read one byte past the end.
class ExactBytes {
public:
    explicit ExactBytes(std::span<const uint8_t> bytes)
        : size_(bytes.size()), data_(std::make_unique<uint8_t[]>(bytes.size()))
    {
        if (size_ > 0)
            std::memcpy(data_.get(), bytes.data(), size_);
    }
    std::span<const uint8_t> span() const { return {data_.get(), size_}; }

private:
    size_t size_;
    std::unique_ptr<uint8_t[]> data_;
};

inline std::vector<uint8_t> textBytes(std::string_view text) { return {text.begin(), text.end()}; }

// The non-audio bytes of a small source file: a header, a gap and a trailer.
inline std::vector<uint8_t> sampleRawBytes()
{
    std::vector<uint8_t> raw = textBytes("RIFF\x24\x10\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0");
    for (int i = 0; i < 200; ++i)
        raw.push_back(static_cast<uint8_t>(i * i));
    const auto trailer = textBytes("LIST....INFOISFT....made by hand");
    raw.insert(raw.end(), trailer.begin(), trailer.end());
    return raw;
}

inline const std::vector<SegmentEntry>& sampleSegments()
{
    static const std::vector<SegmentEntry> segments{{2, 1, 44, 4000}, {1, 2, 4100, 999}};
    return segments;
}

inline const char* sampleSourceName() { return "C:\\SOUNDS\\DRUMS.WAV"; }

// A 29-byte "zrst" body: an odd size, so the last byte is not part of any word. Its 14 words
// are just enough for the 5 frames of the sample count below.
inline std::vector<uint8_t> sampleStream()
{
    std::vector<uint8_t> stream(29);
    for (size_t i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<uint8_t>(0x11 * (i + 1));
    return stream;
}

// The four chunks of a stereo 44100 Hz file, in order.
inline std::vector<pack::Chunk> sampleChunks()
{
    return {pack::fmtChunk(132300, 2, 2, 3, 44100), pack::fileChunk(sampleSegments(), sampleSourceName()),
            pack::packedRawChunk(sampleRawBytes()), pack::streamChunk(std::span<const uint8_t>(sampleStream()))};
}

inline std::vector<uint8_t> sampleFile() { return pack::writeContainer(sampleChunks()); }

// Byte offset of the first chunk with this identifier in a file made by writeContainer.
inline size_t chunkOffset(std::span<const uint8_t> file, std::string_view id)
{
    size_t at = 12;
    while (std::memcmp(file.data() + at, id.data(), 4) != 0) {
        const uint32_t size = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | uint32_t(file[at + 7]) << 24;
        at += 8 + size;
    }
    return at;
}

inline void setLe32(std::vector<uint8_t>& file, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace zarrow::test
