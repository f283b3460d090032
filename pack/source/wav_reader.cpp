#include "pack/source/wav_reader.hpp"

#include <algorithm>
#include <cstring>

#include "core/unpack/output_format.hpp"

namespace zarrow::pack {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint32_t le32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

uint16_t le16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

bool isIdByte(uint8_t c) { return c >= 0x20 && c < 0x7F; }

struct ChunkSpan {
    char id[5] = {};
    size_t body = 0; // offset of the body
    size_t size = 0; // body bytes present in the file (the stated size cut at the end)
};

// The chunks of the RIFF form. A chunk of odd size is normally followed by a pad byte; a
// writer that left it out is recognised when only the unpadded position starts a chunk id.
std::vector<ChunkSpan> listChunks(std::span<const uint8_t> bytes)
{
    const size_t stated = size_t{le32(bytes, 4)} + 8;
    const size_t end = stated >= 12 && stated <= bytes.size() ? stated : bytes.size();
    std::vector<ChunkSpan> chunks;
    size_t at = 12;
    while (at + 8 <= end) {
        ChunkSpan chunk;
        std::memcpy(chunk.id, &bytes[at], 4);
        chunk.body = at + 8;
        const size_t size = le32(bytes, at + 4);
        chunk.size = std::min(size, end - chunk.body);
        chunks.push_back(chunk);
        if (chunk.size < size)
            break;
        at = chunk.body + size;
        if (size % 2 == 1 && at < end) {
            const auto startsId = [&](size_t p) {
                return p + 4 <= end && std::all_of(&bytes[p], &bytes[p] + 4, isIdByte);
            };
            if (startsId(at + 1) || !startsId(at))
                ++at;
        }
    }
    return chunks;
}

} // namespace

bool looksLikeWav(std::span<const uint8_t> bytes)
{
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(&bytes[8], "WAVE", 4) == 0;
}

void readWavLayout(SourceFile& source)
{
    const std::span<const uint8_t> bytes = source.bytes;
    const std::vector<ChunkSpan> chunks = listChunks(bytes);
    const auto fmt = std::find_if(chunks.begin(), chunks.end(),
                                  [](const ChunkSpan& c) { return std::memcmp(c.id, "fmt ", 4) == 0; });
    if (fmt == chunks.end())
        throw SourceError("WAV file without a \"fmt \" chunk");
    if (fmt->size < 16)
        throw SourceError("WAV \"fmt \" chunk too short");
    uint16_t format = le16(bytes, fmt->body);
    const uint16_t channels = le16(bytes, fmt->body + 2);
    const uint32_t rate = le32(bytes, fmt->body + 4);
    const uint16_t bits = le16(bytes, fmt->body + 14);
    // The extensible form names its sample format by a GUID whose first two bytes are the tag.
    if (format == kFormatExtensible && fmt->size >= 26)
        format = le16(bytes, fmt->body + 24);
    if (format != kFormatPcm)
        throw SourceError("WAV sample format " + std::to_string(format) + " is not PCM; only 8-bit and 16-bit PCM can be packed");
    if (bits != 8 && bits != 16)
        throw SourceError("WAV with " + std::to_string(bits) + "-bit samples; only 8-bit and 16-bit PCM can be packed");
    if (channels != 1 && channels != 2)
        throw SourceError("WAV with " + std::to_string(channels) + " channels; only mono and stereo can be packed");

    source.sampleRate = static_cast<int32_t>(std::min<uint32_t>(rate, INT32_MAX));
    source.channels = channels;
    const int32_t width = bits / 8;
    for (const ChunkSpan& chunk : chunks) {
        if (std::memcmp(chunk.id, "data", 4) != 0)
            continue;
        // A trailing byte that is not a whole sample stays raw.
        const size_t length = chunk.size - chunk.size % static_cast<size_t>(width);
        if (length == 0)
            continue;
        source.segments.push_back({width, width == 1 ? kEncodingUnsigned : kEncodingSigned,
                                   static_cast<int32_t>(chunk.body), static_cast<int32_t>(length)});
    }
}

} // namespace zarrow::pack
