/*
 * Checks the exact bytes that makeOutputHeader writes for a sample format and data length: a
 * 44-byte little-endian WAV header for PCM, and a 28-byte header for mu-law. It also checks that
 * lengths too large for the header are refused, and that the fields from headerLengthFields turn a
 * header written for one length into the header for another.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/unpack/output_header.hpp"

namespace zarrow {
namespace {

// Only width, encoding, channels and rate are set, the fields the header tests rely on.
OutputFormat fileFormat(int32_t bytesPerSample, int32_t encoding, int32_t channels, int32_t rate)
{
    OutputFormat format;
    format.bytesPerSample = bytesPerSample;
    format.sampleEncoding = encoding;
    format.channels = channels;
    format.sampleRate = rate;
    return format;
}

std::vector<uint8_t> headerBytes(const OutputFormat& format, int64_t frames)
{
    // The data length comes from the frame count through outputDataLength; the header holds a
    // fixed array, of which only size bytes are used.
    const auto header = makeOutputHeader(format, outputDataLength(format, frames));
    // A refused header shows as an empty vector, which matches no expected header.
    if (!header)
        return {};
    return {header->bytes.begin(), header->bytes.begin() + header->size};
}

TEST(OutputHeader, Wav16BitStereo)
{
    const std::vector<uint8_t> expected = {
        'R', 'I', 'F', 'F', 0xC4, 0x0F, 0, 0,         // 36 + 4000
        'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
        1, 0, 2, 0,                                 // PCM, 2 channels
        0x44, 0xAC, 0, 0, 0x10, 0xB1, 0x02, 0,      // 44100 Hz, 176400 bytes a second
        4, 0, 16, 0,                                // block alignment, bits
        'd', 'a', 't', 'a', 0xA0, 0x0F, 0, 0};      // 4000
    // 1000 frames × 2 channels × 2 bytes make 4000 data bytes.
    EXPECT_EQ(headerBytes(fileFormat(2, kEncodingSigned, 2, 44100), 1000), expected);
}

TEST(OutputHeader, Wav8BitMono)
{
    const std::vector<uint8_t> bytes = headerBytes(fileFormat(1, kEncodingUnsigned, 1, 22050), 7);
    ASSERT_EQ(bytes.size(), 44u);
    // Seven mono 8-bit frames make 7 data bytes, so the RIFF size is 43.
    EXPECT_EQ(bytes[4], 36 + 7);
    // 22050 is 0x5622 and appears low byte first, both as the rate and as the byte rate, since a
    // frame here is one byte.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 22, bytes.begin() + 36)),
              (std::vector<uint8_t>{1, 0, 0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0, 1, 0, 8, 0}));
    EXPECT_EQ(bytes[40], 7);
}

TEST(OutputHeader, AuMono)
{
    const std::vector<uint8_t> expected = {0x2E, 0x73, 0x6E, 0x64, 0, 0, 0, 0x1C, 0, 0, 0x01, 0xF4, 0, 0, 0, 1,
                                           0,    0,    0x2B, 0x11, 0, 0, 0, 1,    0x20, 0x20, 0x20, 0x20};
    // 500 one-byte mono samples make 500 data bytes (0x1F4), and the rate is 11025 (0x2B11); both
    // appear high byte first.
    EXPECT_EQ(headerBytes(fileFormat(1, kEncodingMuLaw, 1, 11025), 500), expected);
}

TEST(OutputHeader, RefusesLengthsTheHeaderCannotState)
{
    const OutputFormat wav = fileFormat(2, kEncodingSigned, 2, 44100);
    // kMaxHeaderDataLength is the largest data length accepted, and one byte more is refused.
    EXPECT_TRUE(makeOutputHeader(wav, kMaxHeaderDataLength));
    EXPECT_FALSE(makeOutputHeader(wav, kMaxHeaderDataLength + 1));
    // 0x7FFFFFFF frames of four bytes each overrun the limit.
    EXPECT_FALSE(makeOutputHeader(wav, outputDataLength(wav, 0x7FFFFFFF)));
    // A negative length is refused as well.
    EXPECT_FALSE(makeOutputHeader(fileFormat(1, kEncodingMuLaw, 2, 44100), -1));
}

TEST(OutputHeader, LengthFieldsMatchAFreshHeader)
{
    for (const OutputFormat& format : {fileFormat(2, kEncodingSigned, 2, 44100), fileFormat(1, kEncodingMuLaw, 1, 8000)}) {
        // Writing for 1,000,000 and patching to 1234 must equal a fresh header for 1234, so a
        // header written before the final length is known can be fixed by rewriting only these
        // fields.
        auto patched = *makeOutputHeader(format, 1'000'000);
        const LengthFields fields = headerLengthFields(format, 1234);
        // Only the first count entries of fields are in use.
        for (int i = 0; i < fields.count; ++i)
            std::copy(fields.fields[i].bytes.begin(), fields.fields[i].bytes.end(),
                      patched.bytes.begin() + fields.fields[i].offset);
        EXPECT_EQ(patched.bytes, makeOutputHeader(format, 1234)->bytes);
    }
}

} // namespace
} // namespace zarrow
