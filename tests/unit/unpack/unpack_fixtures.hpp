#pragma once
// Zarrow files made by the writer side for the unpack tests, and synthetic decoded blocks.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/container/container_header.hpp"
#include "core/container/stream_info.hpp"
#include "core/unpack/sample_conversion.hpp"
#include "pack/container/container_writer.hpp"

namespace zarrow::test {

// A Zarrow file whose source file has these non-audio bytes and segments, and a stream of
// zeros just long enough for the sample count (6 bytes a frame and a 4-byte sync).
struct PackedSource {
    std::vector<uint8_t> file;
    StreamInfo info;

    PackedSource(std::span<const uint8_t> rawBytes, std::span<const SegmentEntry> segments,
                 int32_t sampleFrames = 0, uint8_t channels = 1, std::string_view sourceName = "SOURCE.WAV")
    {
        const pack::Chunk chunks[] = {pack::fmtChunk(sampleFrames, 2, channels, 0, 44100),
                                      pack::fileChunk(segments, sourceName), pack::packedRawChunk(rawBytes),
                                      pack::streamChunk(std::vector<uint8_t>(6 * size_t(sampleFrames / 32768) + 4))};
        file = pack::writeContainer(chunks);
        const HeaderResult parsed = parseContainerHeader(file, info);
        EXPECT_EQ(parsed, HeaderResult::Ok);
    }
};

// Non-audio bytes that differ from each other and from the converted samples around them.
inline std::vector<uint8_t> distinctRawBytes(size_t count)
{
    std::vector<uint8_t> raw(count);
    for (size_t i = 0; i < count; ++i)
        raw[i] = static_cast<uint8_t>(0xA0 + i * 7);
    return raw;
}

// Decoded samples whose 16-bit and 8-bit values all differ within any 200 samples.
inline std::vector<int32_t> rampSamples(size_t count)
{
    std::vector<int32_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = (static_cast<int32_t>(i % 200) - 100) * 65536 + static_cast<int32_t>(i) * 256;
    return samples;
}

// What a stretch of samples becomes in an encoding, starting from a fresh predictor.
inline std::vector<uint8_t> encoded(std::span<const int32_t> samples, int32_t bytesPerSample, int32_t encoding)
{
    std::vector<uint8_t> out(samples.size() * 2);
    int32_t previous = 0;
    convertSamples(samples.data(), static_cast<int64_t>(samples.size()), bytesPerSample, encoding, previous, out.data());
    out.resize(samples.size() * static_cast<size_t>(storedSampleWidth(bytesPerSample, encoding)));
    return out;
}

inline void append(std::vector<uint8_t>& to, std::span<const uint8_t> bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

} // namespace zarrow::test
