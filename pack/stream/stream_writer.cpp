#include "pack/stream/stream_writer.hpp"

#include <algorithm>
#include <cstdint>

#include "pack/stream/sync_scan.hpp"

namespace zarrow::pack {

namespace {

// Padding choices tried in front of a sync: none, then every pattern of 1, 2 and 3 bits.
struct Padding {
    uint32_t value;
    int count;
};

std::vector<Padding> paddingChoices()
{
    std::vector<Padding> choices;
    for (int count = 0; count <= 3; ++count)
        for (uint32_t value = 0; value < (1u << count); ++value)
            choices.push_back({value, count});
    return choices;
}

constexpr uint32_t kCodeVariants = 16;

} // namespace

StreamWriter::StreamWriter(const StreamFormat& format, StreamWriterOptions options)
    : options_(options), frames_(format, options.treeReuse)
{
}

void StreamWriter::writeJunk(uint32_t value, int count)
{
    bits_.writeBits(value, count);
}

FrameReport StreamWriter::writeFrame(const FrameContent& content, const TreeChoices& choices)
{
    const int64_t start = bits_.bitPosition();
    // Windows that begin in the last 31 bits before the frame reach into it.
    const int64_t contextStart = std::max<int64_t>(0, start - (kSyncBits - 1));
    BitWriter context;
    for (int64_t x = contextStart; x < start; ++x)
        context.writeBit(bits_.bitAt(x));
    const int64_t contextBits = start - contextStart;

    const std::vector<Padding> paddings = paddingChoices();
    for (uint32_t variant = 0; variant < kCodeVariants; ++variant) {
        FrameWriter frames = frames_;
        BitWriter body;
        const FrameReport local = frames.writeFrame(body, content, choices, variant);
        for (const Padding& padding : paddings) {
            BitWriter piece;
            piece.writeBits(padding.value, padding.count);
            piece.append(body);
            BitWriter candidate = context;
            candidate.append(piece);
            // Windows wholly inside the candidate; those reaching past its end are checked
            // with the next frame, or by falseSyncs().
            const std::vector<int64_t> found =
                findSyncPatterns(candidate, 0, candidate.bitPosition() - kSyncBits + 1);
            const bool clean = found.size() == 1 && found.front() == contextBits + padding.count;
            const bool lastTry = variant + 1 == kCodeVariants && &padding == &paddings.back();
            if (clean || !options_.avoidFalseSyncs || lastTry) {
                FrameReport report = local;
                report.syncPosition = start + padding.count;
                report.endPosition = start + piece.bitPosition();
                bits_.append(piece);
                frames_ = std::move(frames);
                frameStarts_.push_back(report.syncPosition);
                return report;
            }
        }
    }
    return {}; // not reached: the last try always returns
}

std::vector<int64_t> StreamWriter::falseSyncs() const
{
    std::vector<int64_t> found = findSyncPatterns(bits_, 0, INT64_MAX);
    std::erase_if(found, [&](int64_t x) { return std::binary_search(frameStarts_.begin(), frameStarts_.end(), x); });
    return found;
}

} // namespace zarrow::pack
