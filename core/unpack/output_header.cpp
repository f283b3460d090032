/*
 * Builds a WAV or AU header byte by byte in a fixed array, choosing AU exactly when the encoding
 * is mu-law, and computes the replacement length fields for a header already written. The le32 and
 * be32 helpers fix the byte order, so the bytes are the same on any processor. makeOutputHeader
 * refuses lengths outside 0..kMaxHeaderDataLength, which keeps its later casts to uint32_t exact.
 */
#include "core/unpack/output_header.hpp"

#include <cstring>

namespace zarrow {

namespace {

std::array<uint8_t, 4> le32(uint32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

std::array<uint8_t, 4> be32(uint32_t v)
{
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

void put(uint8_t* at, const std::array<uint8_t, 4>& bytes) { std::memcpy(at, bytes.data(), 4); }

void putLe16(uint8_t* at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

bool isAu(const OutputFormat& format) { return format.sampleEncoding == kEncodingMuLaw; }

} // namespace

int64_t outputDataLength(const OutputFormat& format, int64_t frames)
{
    // The int64_t first factor makes the whole product 64-bit, so a long run cannot overflow
    // int32_t.
    return int64_t{format.bytesPerSample} * format.channels * frames;
}

std::optional<OutputHeader> makeOutputHeader(const OutputFormat& format, int64_t dataLength)
{
    if (dataLength < 0 || dataLength > kMaxHeaderDataLength)
        return std::nullopt;
    const auto length = static_cast<uint32_t>(dataLength);
    const auto channels = static_cast<uint32_t>(format.channels);
    const auto rate = static_cast<uint32_t>(format.sampleRate);
    OutputHeader header;
    uint8_t* h = header.bytes.data();
    if (isAu(format)) {
        std::memcpy(h, ".snd", 4);
        put(h + 4, be32(kAuHeaderSize));
        put(h + 8, be32(length));
        put(h + 12, be32(1)); // 8-bit G.711 mu-law
        put(h + 16, be32(rate));
        put(h + 20, be32(channels));
        // Four spaces fill the header out to the 28 bytes stated at offset 4, so the data starts
        // right after them.
        std::memcpy(h + 24, "    ", 4);
        header.size = kAuHeaderSize;
        return header;
    }
    const auto bytesPerSample = static_cast<uint32_t>(format.bytesPerSample);
    std::memcpy(h, "RIFF", 4);
    // The RIFF size counts from byte 8: the 36 header bytes after it plus the data, so a length of
    // 1000 gives 1036.
    put(h + 4, le32(36 + length));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put(h + 16, le32(16));
    putLe16(h + 20, 1); // PCM
    putLe16(h + 22, channels);
    put(h + 24, le32(rate));
    // Byte rate, for example 2 bytes x 2 channels x 44100 Hz = 176400; the next two fields are the
    // block size in bytes and the bits per sample.
    put(h + 28, le32(bytesPerSample * channels * rate));
    putLe16(h + 32, bytesPerSample * channels);
    putLe16(h + 34, 8 * bytesPerSample);
    std::memcpy(h + 36, "data", 4);
    put(h + 40, le32(length));
    header.size = kWavHeaderSize;
    return header;
}

LengthFields headerLengthFields(const OutputFormat& format, int64_t dataLength)
{
    // Truncates to 32 bits, so the caller keeps dataLength in range. Offsets 4 and 40 (WAV) and 8
    // (AU) must match where makeOutputHeader writes these fields.
    const auto length = static_cast<uint32_t>(dataLength);
    if (isAu(format))
        return {{HeaderField{8, be32(length)}}, 1};
    return {{HeaderField{4, le32(36 + length)}, HeaderField{40, le32(length)}}, 2};
}

} // namespace zarrow
