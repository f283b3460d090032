#pragma once
// Streams for the decoding benchmarks, built by the writer side: every band with noise at
// moderate, slowly changing levels, and random atoms over the five resolutions. The typical
// stream has about 330 atoms a frame (about 40 kbit/s at 44100 Hz stereo), the dense one about
// 9,000 (about 160 kbit/s), as a stream packed at a high bit rate holds.

#include <algorithm>
#include <array>
#include <random>
#include <span>
#include <vector>

#include "cli/cli_fixtures.hpp"
#include "pack/container/container_writer.hpp"
#include "pack/stream/stream_writer.hpp"

namespace zarrow::bench {

// Atoms written per channel and frame in each atom list, L = 0..4 (a few are dropped where two
// fall on the same position).
using AtomsPerList = std::array<int, 5>;
inline constexpr AtomsPerList kTypicalAtoms = {18, 30, 36, 40, 40};
inline constexpr AtomsPerList kDenseAtoms = {300, 700, 1000, 1100, 1100};

inline std::vector<uint8_t> benchStream(const pack::StreamFormat& format, int frames, const AtomsPerList& atomsPerList)
{
    using namespace zarrow::pack;
    std::mt19937 random(2024);
    StreamWriter writer(format);
    std::vector<int> bandLevel(size_t(format.channels) * 19, 14);
    for (int f = 0; f < frames; ++f) {
        FrameContent content = silentFrame(format);
        for (size_t c = 0; c < content.channels.size(); ++c) {
            ChannelFrame& channel = content.channels[c];
            for (size_t b = 0; b < channel.bands.size(); ++b) {
                int& level = bandLevel[c * 19 + b];
                for (auto& step : channel.bands[b]) {
                    if (random() % 6 == 0)
                        level = std::clamp(level + int(random() % 5) - 2, 6, 24);
                    step = static_cast<uint8_t>(level + 1);
                }
            }
            for (int l = 0; l < 5; ++l) {
                const AtomGrid grid{l, format.streamRateShift};
                std::vector<bool> used(size_t(grid.endIndex()), false);
                for (int i = 0; i < atomsPerList[size_t(l)]; ++i) {
                    const Atom atom{int(random() % grid.groupCount()), 1 + int(random() % (grid.positionsPerGroup() - 2)),
                                    8 + int(random() % 20), int(random() % 8)};
                    if (!used[size_t(grid.walkIndex(atom))]) {
                        used[size_t(grid.walkIndex(atom))] = true;
                        channel.atoms[size_t(l)].push_back(atom);
                    }
                }
            }
        }
        writer.writeFrame(content);
    }
    return writer.bytes();
}

// A Zarrow file of the stream at the rate of its order (44100 Hz for order 2), all of its frames
// but the last third of the last one played, with a 16-bit WAV file as its source.
inline std::vector<uint8_t> benchFile(const pack::StreamFormat& format, int frames, std::span<const uint8_t> stream)
{
    const int32_t frameLength = 1 << (format.streamRateShift + 13);
    const int32_t sampleFrames = frames * frameLength - frameLength / 3;
    const int32_t rate = 11025 << format.streamRateShift;
    const test::SourceLayout source = test::wavSource(int64_t{sampleFrames} * format.channels, format.channels);
    const pack::Chunk chunks[] = {
        pack::fmtChunk(sampleFrames, static_cast<uint8_t>(format.streamRateShift), static_cast<uint8_t>(format.channels),
                       static_cast<uint8_t>(format.bandLayout), rate),
        pack::fileChunk(source.segments, source.sourceName), pack::packedRawChunk(source.rawBytes),
        pack::streamChunk(stream)};
    return pack::writeContainer(chunks);
}

} // namespace zarrow::bench
