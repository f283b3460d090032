/*
 * Checks the five big-endian AU header fields that follow the magic, and turns the sample data
 * into a single segment of one-byte samples, mu-law or signed linear. Everything from byte 0 up to
 * the data offset, and any bytes past the used data, stays outside the segment.
 */
#include "pack/source/au_reader.hpp"

#include <algorithm>
#include <cstring>

#include "core/unpack/output_format.hpp"

namespace zarrow::pack {

namespace {

constexpr size_t kAuHeaderSize = 24;
constexpr uint32_t kUnknownLength = 0xFFFFFFFFu;

enum AuEncoding : uint32_t { kAuMuLaw = 1, kAuLinear8 = 2, kAuLinear16 = 3 };

uint32_t be32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | uint32_t{b[at + 3]};
}

} // namespace

bool looksLikeAu(std::span<const uint8_t> bytes)
{
    return bytes.size() >= 4 && std::memcmp(bytes.data(), ".snd", 4) == 0;
}

void readAuLayout(SourceFile& source)
{
    const std::span<const uint8_t> bytes = source.bytes;
    if (bytes.size() < kAuHeaderSize)
        throw SourceError("AU file shorter than its 24-byte header");
    const uint32_t dataOffset = be32(bytes, 4);
    const uint32_t dataSize = be32(bytes, 8);
    const uint32_t encoding = be32(bytes, 12);
    const uint32_t rate = be32(bytes, 16);
    const uint32_t channels = be32(bytes, 20);
    // An offset equal to the file size passes this test but leaves no data, so no segment is
    // added.
    if (dataOffset < kAuHeaderSize || dataOffset > bytes.size())
        throw SourceError("AU header states a data offset outside the file");
    // Tested before the general encoding check so that this case gets its own message.
    if (encoding == kAuLinear16)
        throw SourceError("AU with 16-bit big-endian samples cannot be packed: the rebuilt file can only hold "
                          "16-bit samples little-endian; convert it to 8-bit mu-law or to WAV first");
    if (encoding != kAuMuLaw && encoding != kAuLinear8)
        throw SourceError("AU sample encoding " + std::to_string(encoding) +
                          " cannot be packed; only 8-bit mu-law (1) and 8-bit linear (2) can");
    if (channels != 1 && channels != 2)
        throw SourceError("AU with " + std::to_string(channels) + " channels; only mono and stereo can be packed");

    source.sampleRate = static_cast<int32_t>(std::min<uint32_t>(rate, INT32_MAX));
    source.channels = static_cast<int32_t>(channels);
    const size_t available = bytes.size() - dataOffset;
    // The all-ones size means the length is not stated, so the data runs to the end of the file. A
    // stated size larger than what is present is cut to the bytes that remain.
    const size_t length = dataSize == kUnknownLength ? available : std::min<size_t>(dataSize, available);
    if (length > 0)
        source.segments.push_back({1, encoding == kAuMuLaw ? kEncodingMuLaw : kEncodingSigned,
                                   static_cast<int32_t>(dataOffset), static_cast<int32_t>(length)});
}

} // namespace zarrow::pack
