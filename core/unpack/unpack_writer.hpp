#pragma once
// The writer of one unpack run: the WAV or AU header and the converted blocks, or in rebuild
// mode the source file put back together from its raw bytes and its audio segments filled
// with decoded samples in their own encodings.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "core/container/raw_decoder.hpp"
#include "core/container/stream_info.hpp"
#include "core/unpack/output_format.hpp"
#include "core/unpack/output_sink.hpp"

namespace zarrow {

enum class WriteStatus {
    ok,
    writeFailed, // the sink refused bytes
    stopped,     // the stop flag was seen during a long stretch of raw bytes or silence
    tooLong,     // the header cannot state the run's data length
};

class UnpackWriter {
public:
    // frameLength: samples per channel of each block handed to writeBlock. file: the whole
    // Zarrow file, which holds the packed raw bytes. info's rawLength and rawStreamOffset are
    // counted on as raw bytes are written. Allocates the conversion buffer.
    UnpackWriter(const OutputFormat& format, StreamInfo& info, std::span<const uint8_t> file,
                 int32_t frameLength, OutputSink& sink, const std::atomic<bool>& stop);

    // Starts the output: resets the writer, then writes the header stating `frames` samples
    // per channel, or in rebuild mode resets the raw-byte decoder.
    WriteStatus writeOutputHeader(int64_t frames);

    // Writes one block of frameLength x channels samples; done is the number of samples (over
    // all channels) of the run written before it. Samples beyond the run's length are dropped.
    WriteStatus writeBlock(int64_t done, const int32_t* samples);

    // Rebuild mode, after the last block: fills what the decoded samples did not reach of the
    // segments with silence, in their encodings, and writes the raw bytes after the last one.
    WriteStatus finishRebuild();

    // Makes a WAV or AU header state the data actually written, if that differs from what it
    // stated at the start (a run that stopped early). False when the sink cannot correct it.
    bool correctHeaderLength();

    // Sample data written after the header (all bytes in rebuild mode).
    int64_t dataBytesWritten() const { return dataWritten_; }

private:
    struct SegmentSpan {
        int64_t start;
        int64_t end;
        int32_t bytesPerSample;
        int32_t encoding;
    };
    SegmentSpan segmentSpan(int32_t index) const;
    int32_t segmentCount() const;

    WriteStatus writeBytes(const uint8_t* bytes, int64_t count);
    WriteStatus writeRawBytes(int64_t count);
    WriteStatus fillSegments(const int32_t* samples, int64_t n);

    const OutputFormat format_;
    StreamInfo& info_;
    OutputSink& sink_;
    const std::atomic<bool>& stop_;
    RawDecoder raw_;
    int32_t blockSamples_;
    std::vector<uint8_t> conversionBuffer_; // 2 x channels x frameLength bytes
    std::array<uint8_t, 4096> rawBuffer_{};

    int64_t runSamples_ = 0;     // channels x frames of the run
    int64_t statedLength_ = 0;   // data length the header states
    int64_t dataWritten_ = 0;
    bool headerWritten_ = false;

    // Rebuild state.
    int32_t segmentIndex_ = 0;    // the segment being filled
    int64_t sourcePosition_ = 0;  // bytes of the source file written so far
    int64_t skipSamples_ = 512;   // decoded samples still to drop before the segment takes any
    int32_t deltaPrevious_ = 0;   // predictor of the delta encodings
};

} // namespace zarrow
