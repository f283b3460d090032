#pragma once
// The sample timeline of a packed stream. An "Original" unpack drops 512 decoded samples before
// the first segment and 1024 before each later one (counted over all channels), so the
// segments' samples are laid into the stream with those gaps between them, in silence.

#include <cstdint>
#include <vector>

#include "pack/source/source_file.hpp"

namespace zarrow::pack {

inline constexpr int64_t kFirstSegmentGap = 512;
inline constexpr int64_t kLaterSegmentGap = 1024;

// Stream rates the format carries: 11025 Hz << streamRateShift.
inline constexpr int32_t kLowestStreamRate = 11025;

// 0, 1 or 2 for 11025, 22050 and 44100 Hz. Throws SourceError for any other rate.
int streamRateShiftFor(int32_t sampleRate);

struct StreamTimeline {
    int32_t channels = 1;
    int32_t sampleFrames = 0;     // samples per channel: the gaps and segments, rounded up
    std::vector<int16_t> samples; // sampleFrames x channels, interleaved
    std::vector<int64_t> segmentStarts; // index in samples of each segment's first sample
};

// Throws SourceError when the stream would exceed the 32-bit sample count.
StreamTimeline layOutStream(const SourceFile& source);

} // namespace zarrow::pack
