#pragma once
// The unpack run: decodes the stream from its first frame and writes every block through an
// UnpackWriter, until the run's samples are written, a stop is asked for or a write fails.
// It runs on the caller's thread; a progress window or bar follows it through the callback.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

#include "core/container/stream_info.hpp"
#include "core/unpack/output_format.hpp"
#include "core/unpack/output_sink.hpp"

namespace zarrow {

class DecoderState;

// Where the run's blocks come from: the decoder, or synthetic blocks in tests.
class BlockSource {
public:
    virtual ~BlockSource() = default;
    // The next frameLength x channels interleaved samples, or null when there are none.
    virtual const int32_t* nextBlock() = 0;
};

struct UnpackJob {
    const OutputFormat& format;
    StreamInfo& info;              // rawLength and rawStreamOffset are counted on
    std::span<const uint8_t> file; // the whole Zarrow file (the packed raw bytes)
    OutputSink& sink;              // receives the header and the data
    const std::atomic<bool>& stop; // read after every block
    // Called with the samples (over all channels) written so far before each block, and with
    // unpackProgressTotal once at the end. May be empty.
    std::function<void(int64_t position)> progress = {};
};

enum class UnpackOutcome {
    finished,
    stopped,     // the stop flag: the file holds the blocks written so far, no rebuild tail
    writeFailed, // the sink refused bytes
    tooLong,     // a WAV or AU header cannot state the run's length; nothing was written
    noMemory,    // no room for the conversion buffer; nothing was written
    badSetUp,    // the decoder's channel count differs from the format's; nothing was written
};

struct UnpackResult {
    UnpackOutcome outcome = UnpackOutcome::finished;
    // The header states the data written. False only when a run that ended early wrote to a
    // sink that cannot go back, such as a pipe.
    bool headerMatchesData = true;
    int64_t bytesWritten = 0; // after the header
};

// The run over blocks of frameLength samples per channel.
UnpackResult unpackBlocks(BlockSource& source, int32_t frameLength, const UnpackJob& job);

// The run with a decoder set up for job.format: applies the equalizer bands, seeks to the
// first frame and decodes.
UnpackResult unpackRun(DecoderState& decoder, const std::array<uint8_t, 11>& bands, const UnpackJob& job);
// The same with the equalizer as the decoder has it (the player's, kept current by its window).
UnpackResult unpackRun(DecoderState& decoder, const UnpackJob& job);

// The progress range: channels x frames - 1, cut down to a multiple of the decoder's bins per
// row (2^(rateShift + 6)); 0 for an empty run.
int64_t unpackProgressTotal(const OutputFormat& format);

// The right shift that brings a progress total to 512 or less.
int32_t progressShift(int64_t total);

} // namespace zarrow
