/*
 * Maps a sample rate to its rate shift, and lays a source's segments into one interleaved timeline
 * with a silent gap before each segment.
 */
#include "pack/source/stream_layout.hpp"

#include <algorithm>
#include <climits>

namespace zarrow::pack {

int streamRateShiftFor(int32_t sampleRate)
{
    for (int shift = 0; shift <= 2; ++shift)
        if (sampleRate == kLowestStreamRate << shift)
            return shift;
    throw SourceError("sample rate " + std::to_string(sampleRate) +
                      " Hz cannot be packed; only 11025, 22050 and 44100 Hz can (resample it first)");
}

StreamTimeline layOutStream(const SourceFile& source)
{
    StreamTimeline timeline;
    // At least one channel, so the frame count below never divides by zero.
    timeline.channels = std::max(1, source.channels);
    std::vector<std::vector<int16_t>> segments;
    int64_t total = 0;
    for (const SegmentEntry& segment : source.segments) {
        // Gaps count samples over all channels. Mono segments of 1000 and 300 samples start at 512
        // and 2536, for a total of 2836; in stereo the same gaps are 256 and 512 frames.
        total += segments.empty() ? kFirstSegmentGap : kLaterSegmentGap;
        timeline.segmentStarts.push_back(total);
        segments.push_back(segmentSamples(source, segment));
        total += static_cast<int64_t>(segments.back().size());
    }
    const int64_t frames = (total + timeline.channels - 1) / timeline.channels;
    if (frames > INT32_MAX / 4)
        throw SourceError("too much audio for one stream");
    timeline.sampleFrames = static_cast<int32_t>(frames);
    // Zero-filled, so the gaps and any round-up padding are silent.
    timeline.samples.assign(static_cast<size_t>(frames * timeline.channels), 0);
    for (size_t i = 0; i < segments.size(); ++i)
        std::copy(segments[i].begin(), segments[i].end(),
                  timeline.samples.begin() + static_cast<ptrdiff_t>(timeline.segmentStarts[i]));
    return timeline;
}

} // namespace zarrow::pack
