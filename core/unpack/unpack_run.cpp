/*
 * Drives an unpack: an UnpackWriter writes the output header, then each block from the BlockSource
 * goes to it until the run is covered, a block is null, a write fails or a stop is seen. Only a
 * run still ok finishes the rebuild tail. The header length is then always corrected before the
 * final progress report.
 */
#include "core/unpack/unpack_run.hpp"

#include <algorithm>
#include <new>
#include <optional>

#include "core/unpack/unpack_writer.hpp"

namespace zarrow {

namespace {

// The fallback covers values outside the enumeration.
UnpackOutcome outcomeOf(WriteStatus status)
{
    switch (status) {
    case WriteStatus::ok: return UnpackOutcome::finished;
    case WriteStatus::writeFailed: return UnpackOutcome::writeFailed;
    case WriteStatus::stopped: return UnpackOutcome::stopped;
    case WriteStatus::tooLong: return UnpackOutcome::tooLong;
    }
    return UnpackOutcome::writeFailed;
}

} // namespace

int64_t unpackProgressTotal(const OutputFormat& format)
{
    // Example: 2 channels x 1000 frames at rateShift 0 gives last 1999, and 1999 >> 6 << 6 = 1984.
    // An empty run gives -1 >> 6 << 6 = -64, which max turns into 0.
    const int64_t last = int64_t{format.channels} * format.sampleFrames - 1;
    // The clamp keeps the shift count valid for int64_t.
    const int32_t rowShift = std::clamp(format.rateShift + 6, 0, 62);
    return std::max<int64_t>(0, last >> rowShift << rowShift);
}

int32_t progressShift(int64_t total)
{
    int32_t shift = 0;
    // For a total of 1984, the shifts give 1984, 992, 496, so the result is 2.
    while ((total >> shift) > 512)
        ++shift;
    return shift;
}

UnpackResult unpackBlocks(BlockSource& source, int32_t frameLength, const UnpackJob& job)
{
    std::optional<UnpackWriter> writer;
    try {
        writer.emplace(job.format, job.info, job.file, frameLength, job.sink, job.stop);
    } catch (const std::bad_alloc&) {
        return {UnpackOutcome::noMemory, true, 0};
    }
    const auto report = [&](int64_t position) {
        if (job.progress)
            job.progress(position);
    };

    const int64_t frames = job.format.sampleFrames;
    // A failed header write does not return here: the loop and the rebuild are skipped, and
    // correctHeaderLength sees no header written.
    WriteStatus status = writer->writeOutputHeader(frames);
    if (status == WriteStatus::tooLong)
        return {UnpackOutcome::tooLong, true, 0};

    const int64_t runSamples = int64_t{job.format.channels} * frames;
    const int64_t blockSamples = int64_t{job.format.channels} * frameLength;
    // The blockSamples check stops an endless loop when the channel count or frameLength is 0.
    for (int64_t done = 0; status == WriteStatus::ok && blockSamples > 0 && done < runSamples;
         done += blockSamples) {
        const int32_t* samples = source.nextBlock();
        if (!samples)
            break;
        report(done);
        status = writer->writeBlock(done, samples);
        // Stop is checked only after a block is written, so a block is never cut off partway.
        if (status == WriteStatus::ok && job.stop.load(std::memory_order_relaxed))
            status = WriteStatus::stopped;
    }
    if (status == WriteStatus::ok)
        status = writer->finishRebuild();

    // A run that ended early must not leave a header that claims the full length.
    const bool headerMatches = writer->correctHeaderLength();
    report(unpackProgressTotal(job.format));
    return {outcomeOf(status), headerMatches, writer->dataBytesWritten()};
}

} // namespace zarrow
