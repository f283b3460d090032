#include "core/unpack/unpack_writer.hpp"

#include <algorithm>

#include "core/unpack/output_header.hpp"
#include "core/unpack/sample_conversion.hpp"

namespace zarrow {

namespace {

constexpr int64_t kFirstSkip = 512;  // decoded samples dropped before the first segment
constexpr int64_t kLaterSkip = 1024; // and before each later one

} // namespace

UnpackWriter::UnpackWriter(const OutputFormat& format, StreamInfo& info, std::span<const uint8_t> file,
                           int32_t frameLength, OutputSink& sink, const std::atomic<bool>& stop)
    : format_(format),
      info_(info),
      sink_(sink),
      stop_(stop),
      raw_(file),
      blockSamples_(std::max(0, format.channels) * std::max(0, frameLength)),
      conversionBuffer_(2 * static_cast<size_t>(blockSamples_))
{
}

int32_t UnpackWriter::segmentCount() const { return std::clamp(info_.segmentCount, 0, kMaxSegments); }

// The segment as it is filled: a segment reaching back before what has been written starts
// where the output stands, and one that ends there is empty. So the source file is always
// written forwards and a segment never takes more bytes than it lists.
UnpackWriter::SegmentSpan UnpackWriter::segmentSpan(int32_t index) const
{
    const SegmentEntry& s = info_.segments[static_cast<size_t>(index)];
    const int64_t start = std::max<int64_t>(s.offset, sourcePosition_);
    const int64_t end = std::max<int64_t>(int64_t{s.offset} + s.length, start);
    return {start, end, s.bytesPerSample, s.encoding};
}

WriteStatus UnpackWriter::writeBytes(const uint8_t* bytes, int64_t count)
{
    if (count <= 0)
        return WriteStatus::ok;
    if (!sink_.write({bytes, static_cast<size_t>(count)}))
        return WriteStatus::writeFailed;
    dataWritten_ += count;
    return WriteStatus::ok;
}

WriteStatus UnpackWriter::writeOutputHeader(int64_t frames)
{
    segmentIndex_ = 0;
    deltaPrevious_ = 0;
    sourcePosition_ = 0;
    skipSamples_ = kFirstSkip;
    dataWritten_ = 0;
    headerWritten_ = false;
    runSamples_ = std::max<int64_t>(0, int64_t{format_.channels} * frames);
    if (format_.rebuildMode) {
        raw_.rawDecoderReset();
        return WriteStatus::ok;
    }
    statedLength_ = outputDataLength(format_, std::max<int64_t>(0, frames));
    const auto header = makeOutputHeader(format_, statedLength_);
    if (!header)
        return WriteStatus::tooLong;
    if (!sink_.write({header->bytes.data(), static_cast<size_t>(header->size)}))
        return WriteStatus::writeFailed;
    headerWritten_ = true;
    return WriteStatus::ok;
}

WriteStatus UnpackWriter::writeBlock(int64_t done, const int32_t* samples)
{
    const int64_t n = std::clamp<int64_t>(runSamples_ - done, 0, blockSamples_);
    if (format_.rebuildMode)
        return fillSegments(samples, n);
    const int32_t width = storedSampleWidth(format_.bytesPerSample, format_.sampleEncoding);
    convertSamples(samples, n, format_.bytesPerSample, format_.sampleEncoding, deltaPrevious_,
                   conversionBuffer_.data());
    return writeBytes(conversionBuffer_.data(), n * width);
}

// Fills the segments in order with n samples: raw bytes up to a segment, then the samples
// after the ones still to drop. Samples left when every segment is full are dropped.
WriteStatus UnpackWriter::fillSegments(const int32_t* samples, int64_t n)
{
    while (segmentIndex_ < segmentCount() && n > 0) {
        const SegmentSpan s = segmentSpan(segmentIndex_);
        if (sourcePosition_ < s.start) {
            if (const WriteStatus status = writeRawBytes(s.start - sourcePosition_); status != WriteStatus::ok)
                return status;
            sourcePosition_ = s.start;
        }

        const int64_t drop = std::min(n, skipSamples_);
        samples += drop;
        n -= drop;
        skipSamples_ -= drop;

        const int32_t width = storedSampleWidth(s.bytesPerSample, s.encoding);
        const int64_t bytes = std::min(n * width, s.end - sourcePosition_);
        const int64_t m = bytes / width;
        uint8_t* buffer = conversionBuffer_.data();
        convertSamples(samples, m, s.bytesPerSample, s.encoding, deltaPrevious_, buffer);
        // A length that is not a whole number of samples ends with a zero byte.
        std::fill(buffer + m * width, buffer + bytes, uint8_t{0});
        if (const WriteStatus status = writeBytes(buffer, bytes); status != WriteStatus::ok)
            return status;
        n -= m;
        samples += m;
        sourcePosition_ += bytes;

        if (sourcePosition_ == s.end) {
            skipSamples_ = kLaterSkip;
            ++segmentIndex_;
            deltaPrevious_ = 0;
        }
    }
    return WriteStatus::ok;
}

WriteStatus UnpackWriter::writeRawBytes(int64_t count)
{
    raw_.setReadPosition(info_.rawStreamOffset);
    WriteStatus status = WriteStatus::ok;
    for (int64_t left = count; left > 0 && status == WriteStatus::ok;) {
        if (stop_.load(std::memory_order_relaxed)) {
            status = WriteStatus::stopped;
            break;
        }
        const auto piece = static_cast<size_t>(std::min<int64_t>(left, rawBuffer_.size()));
        for (size_t i = 0; i < piece; ++i)
            rawBuffer_[i] = raw_.rawNextByte();
        status = writeBytes(rawBuffer_.data(), static_cast<int64_t>(piece));
        left -= static_cast<int64_t>(piece);
    }
    info_.rawLength = static_cast<int32_t>(std::max<int64_t>(0, info_.rawLength - count));
    info_.rawStreamOffset = raw_.readPosition();
    return status;
}

WriteStatus UnpackWriter::finishRebuild()
{
    if (!format_.rebuildMode)
        return WriteStatus::ok;
    // A stream that ends before its segments are full: the rest of each segment is silence,
    // so that the raw bytes after it still land at their places.
    static constexpr std::array<int32_t, 4096> kSilence{};
    const int64_t piece = std::min<int64_t>(kSilence.size(), blockSamples_); // fits the buffer
    while (piece > 0 && segmentIndex_ < segmentCount()) {
        if (stop_.load(std::memory_order_relaxed))
            return WriteStatus::stopped;
        if (const WriteStatus status = fillSegments(kSilence.data(), piece); status != WriteStatus::ok)
            return status;
    }
    if (info_.rawLength > 0)
        return writeRawBytes(info_.rawLength);
    return WriteStatus::ok;
}

bool UnpackWriter::correctHeaderLength()
{
    if (!headerWritten_ || dataWritten_ == statedLength_)
        return true;
    const LengthFields fields = headerLengthFields(format_, dataWritten_);
    for (int i = 0; i < fields.count; ++i) {
        const HeaderField& field = fields.fields[static_cast<size_t>(i)];
        if (!sink_.patch(field.offset, field.bytes))
            return false;
    }
    return true;
}

} // namespace zarrow
