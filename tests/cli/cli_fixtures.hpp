#pragma once
// Zarrow files for the command-line tests and the benchmark, built by the writer side: frames
// with noise in every band and a handful of atoms, so that every output sample depends on the
// decoder, and a source file with raw bytes around its audio segments.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/container/stream_info.hpp"
#include "pack/container/container_writer.hpp"
#include "pack/stream/frame_format.hpp"
#include "pack/stream/frame_writer.hpp"
#include "pack/stream/stream_writer.hpp"

namespace zarrow::test {

// Frame f of a stream: band b carries noise whose level rises and falls over the frame, and
// each channel has atoms at two resolutions.
inline pack::FrameContent soundFrame(const pack::StreamFormat& format, int f)
{
    pack::FrameContent frame = pack::silentFrame(format);
    for (int c = 0; c < format.channels; ++c) {
        pack::ChannelFrame& channel = frame.channels[static_cast<size_t>(c)];
        for (size_t b = 0; b < channel.bands.size(); ++b)
            for (int step = 0; step < pack::kEnvelopeSteps; ++step) {
                const int level = 2 + static_cast<int>((b * 5 + static_cast<size_t>(f * 3 + c) + static_cast<size_t>(step / 8)) % 12);
                channel.bands[b][static_cast<size_t>(step)] = static_cast<uint8_t>(level + 1);
            }
        const pack::AtomGrid grid2{2, format.streamRateShift};
        for (int k = 0; k < 6; ++k)
            channel.atoms[2].push_back({(k * 5 + f) % grid2.groupCount(), 1 + (39 + 97 * k + 13 * c) % (grid2.positionsPerGroup() - 2), 14 + k % 6, (k + f) % 8});
        const pack::AtomGrid grid4{4, format.streamRateShift};
        for (int k = 0; k < 4; ++k)
            channel.atoms[4].push_back({(k * 37 + 3 * f) % grid4.groupCount(), 1 + (4 + 31 * k + c) % (grid4.positionsPerGroup() - 2), 16 + k, (3 * k + c) % 8});
    }
    return frame;
}

inline std::vector<uint8_t> soundStream(const pack::StreamFormat& format, int frames)
{
    pack::StreamWriter writer(format);
    for (int f = 0; f < frames; ++f)
        writer.writeFrame(soundFrame(format, f));
    return writer.bytes();
}

// Non-audio bytes that differ from their neighbours.
inline std::vector<uint8_t> distinctRawBytes(size_t count)
{
    std::vector<uint8_t> raw(count);
    for (size_t i = 0; i < count; ++i)
        raw[i] = static_cast<uint8_t>(0xA0 + i * 7 + i / 37);
    return raw;
}

struct SourceLayout {
    std::vector<uint8_t> rawBytes;       // the source file's non-audio bytes
    std::vector<SegmentEntry> segments;  // its audio
    std::string sourceName = "SOUND.WAV";
};

// A Zarrow file of `frames` frames; sampleFrames covers all but a part of the last frame.
inline std::vector<uint8_t> zarrowFile(const pack::StreamFormat& format, int frames, const SourceLayout& source,
                                       int32_t sampleRate)
{
    const int32_t frameLength = 1 << (format.streamRateShift + 13);
    const int32_t sampleFrames = frames * frameLength - frameLength / 3;
    const std::vector<uint8_t> stream = soundStream(format, frames);
    const pack::Chunk chunks[] = {
        pack::fmtChunk(sampleFrames, static_cast<uint8_t>(format.streamRateShift), static_cast<uint8_t>(format.channels),
                       static_cast<uint8_t>(format.bandLayout), sampleRate),
        pack::fileChunk(source.segments, source.sourceName), pack::packedRawChunk(source.rawBytes),
        pack::streamChunk(std::span<const uint8_t>(stream))};
    return pack::writeContainer(chunks);
}

// A 16-bit WAV source file's layout for a stream of this many samples over all channels: the
// 44-byte header, the data as one segment (after the 512 samples the rebuild drops), and a
// trailer.
inline SourceLayout wavSource(int64_t streamSamples, int channels)
{
    SourceLayout source;
    const int32_t samples = static_cast<int32_t>((streamSamples - 512) / channels * channels);
    const int32_t data = samples * 2;
    source.rawBytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0,
                       static_cast<uint8_t>(channels), 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(2 * channels),
                       0, 16, 0, 'd', 'a', 't', 'a'};
    for (int i = 0; i < 4; ++i)
        source.rawBytes.push_back(static_cast<uint8_t>(data >> (8 * i)));
    const std::string_view trailer = "LISTxxxxINFOISFTzarrow test trailer";
    source.rawBytes.insert(source.rawBytes.end(), trailer.begin(), trailer.end());
    source.segments = {{2, 1, 44, data}};
    return source;
}

} // namespace zarrow::test
