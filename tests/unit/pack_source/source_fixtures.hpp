/*
 * Helpers that append little- or big-endian integers, text and RIFF chunks to a byte vector.
 * fmtBody, riffWave and auFile combine them into whole WAV and AU images, and rampBytes gives
 * filler that depends only on its count and seed.
 */
#pragma once
// Small WAV and AU files built byte by byte for the source reader tests.

#include <cstdint>
#include <string>
#include <vector>

namespace zarrow::pack::testing {

inline void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    // Low byte first: putLe(out, 0x1234, 2) appends 0x34, then 0x12; the cast keeps the low 8 bits
    // of each shift.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void putBe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    // High byte first, so putBe(out, 0x1234, 2) appends 0x12, then 0x34.
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void putText(std::vector<uint8_t>& out, const std::string& text)
{
    for (char c : text)
        out.push_back(static_cast<uint8_t>(c));
}

inline void putChunk(std::vector<uint8_t>& out, const std::string& id, const std::vector<uint8_t>& body,
                     bool pad = true)
{
    putText(out, id);
    putLe(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    // The size field holds the unpadded body size; pad = false leaves out the pad byte after an
    // odd body.
    if (pad && body.size() % 2 == 1)
        out.push_back(0);
}

inline std::vector<uint8_t> fmtBody(int format, int channels, int rate, int bits)
{
    std::vector<uint8_t> body;
    // Block alignment: 2 channels of 16 bits give 4 bytes per frame, and the byte rate written two
    // lines down is rate * 4.
    const int align = channels * bits / 8;
    putLe(body, static_cast<uint32_t>(format), 2);
    putLe(body, static_cast<uint32_t>(channels), 2);
    putLe(body, static_cast<uint32_t>(rate), 4);
    putLe(body, static_cast<uint32_t>(rate * align), 4);
    putLe(body, static_cast<uint32_t>(align), 2);
    putLe(body, static_cast<uint32_t>(bits), 2);
    return body;
}

// "RIFF" size "WAVE" and the chunks given; the RIFF size covers them.
inline std::vector<uint8_t> riffWave(const std::vector<uint8_t>& chunks)
{
    std::vector<uint8_t> out;
    putText(out, "RIFF");
    // The size counts "WAVE" and the chunks, that is, the image length minus 8.
    putLe(out, static_cast<uint32_t>(4 + chunks.size()), 4);
    putText(out, "WAVE");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

inline std::vector<uint8_t> rampBytes(size_t count, int seed = 0)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(seed) * 31 + 3);
    return bytes;
}

inline std::vector<uint8_t> auFile(uint32_t encoding, uint32_t rate, uint32_t channels, const std::string& annotation,
                                   const std::vector<uint8_t>& data, uint32_t statedSize)
{
    std::vector<uint8_t> out;
    putText(out, ".snd");
    // The data offset is the 24-byte header plus the unpadded annotation.
    putBe(out, static_cast<uint32_t>(24 + annotation.size()), 4);
    // statedSize is written as given, apart from data.size(), so a test can state fewer bytes,
    // more, or 0xFFFFFFFF.
    putBe(out, statedSize, 4);
    putBe(out, encoding, 4);
    putBe(out, rate, 4);
    putBe(out, channels, 4);
    putText(out, annotation);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

} // namespace zarrow::pack::testing
