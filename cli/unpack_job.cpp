/*
 * Plans and runs one input of zr unpack. planUnpack maps and parses the file only to size its
 * share of the progress bar and to choose its output path. runUnpackJob maps and parses it again,
 * because the plan keeps only the input, the output and the sample count. It then sets up a
 * decoder, picks a sink (a pending output file or standard output), runs the unpack and turns the
 * outcome into one report line. After each read of the mapping, both check whether the file
 * changed. An empty line means success.
 */
#include "cli/unpack_job.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "cli/fd_sink.hpp"
#include "cli/input_file.hpp"
#include "cli/messages.hpp"
#include "cli/pending_output.hpp"
#include "cli/system.hpp"
#include "core/container/container_header.hpp"
#include "core/decoder/decoder_state.hpp"
#include "core/unpack/output_format.hpp"
#include "core/unpack/source_name.hpp"
#include "core/unpack/unpack_run.hpp"

namespace zr {

namespace {

std::string outputLabel(const UnpackPlan& plan)
{
    // An empty output path is the one that stands for standard output.
    return plan.output.empty() ? std::string("standard output") : printable(textOf(plan.output));
}

// A finished outcome, and any value not listed, falls through to the header check. For
// writeFailed, the caller passes the sink's error number.
std::string failureOf(const UnpackPlan& plan, const zarrow::UnpackResult& result, int writeError)
{
    const std::string prefix = printable(plan.input) + ": ";
    switch (result.outcome) {
    case zarrow::UnpackOutcome::finished: break;
    case zarrow::UnpackOutcome::stopped: return prefix + "Interrupted";
    case zarrow::UnpackOutcome::writeFailed:
        return prefix + "Can't write file " + outputLabel(plan) + ": " + std::strerror(writeError);
    case zarrow::UnpackOutcome::tooLong:
        return prefix + "The sound is too long for a WAV or AU file (4 GB); choose another type or rate";
    case zarrow::UnpackOutcome::noMemory: return prefix + std::string(kNoMemory);
    case zarrow::UnpackOutcome::badSetUp: return prefix + headerFailure(zarrow::HeaderResult::BadFormat);
    }
    // The run finished, but the file's header states more samples than the stream delivered.
    if (!result.headerMatchesData)
        return prefix + "The stream ended early; the header written to " + outputLabel(plan) +
               " states more data than it holds";
    return {};
}

} // namespace

UnpackPlan planUnpack(const std::string& input, const Destination& destination, const zarrow::PlayerSettings& settings)
{
    UnpackPlan plan{input, {}, 0, {}};
    const auto bytes = MappedFile::open(input);
    if (!bytes) {
        plan.failure = printable(cantOpenFile(input));
        return plan;
    }
    zarrow::StreamInfo info;
    const zarrow::HeaderResult header = zarrow::parseContainerHeader(*bytes, info);
    // The change is tested before the header result, so a file cut while it was parsed reports the
    // change, not a format error.
    if (bytes->changed()) {
        plan.failure = printable(input) + ": " + std::string(kFileChanged);
        return plan;
    }
    if (header != zarrow::HeaderResult::Ok) {
        plan.failure = printable(input) + ": " + headerFailure(header);
        return plan;
    }
    const zarrow::OutputFormat format = zarrow::deriveOutputFormat(info, settings, true);
    // The product is taken in 64 bits and clamped at 0, since sampleFrames is signed. For example,
    // 2 channels × 100000 frames gives 200000.
    plan.runSamples = std::max<int64_t>(0, int64_t{format.channels} * format.sampleFrames);

    switch (destination.kind) {
    case Destination::Kind::standardOutput: break;
    case Destination::Kind::namedFile: plan.output = destination.path; break;
    // With no -d, destination.path is empty and the output is the bare stored name, in the current
    // folder. A name that outputNameFromSource refuses leaves the output empty, with a failure.
    case Destination::Kind::storedName:
        if (const auto name = zarrow::outputNameFromSource(info.sourceName))
            plan.output = destination.path / pathOf(*name);
        else
            plan.failure = printable(input) + ": The stored source name \"" + printable(info.sourceName) +
                           "\" is not a usable file name; give one with -o";
        break;
    }
    return plan;
}

std::string runUnpackJob(const UnpackPlan& plan, const JobSettings& job, std::atomic<int64_t>& progress,
                         const std::atomic<bool>& stop)
{
    const std::string prefix = printable(plan.input) + ": ";
    const auto bytes = MappedFile::open(plan.input);
    if (!bytes)
        return printable(cantOpenFile(plan.input));
    zarrow::StreamInfo info;
    const zarrow::HeaderResult header = zarrow::parseContainerHeader(*bytes, info);
    if (bytes->changed())
        return prefix + std::string(kFileChanged);
    if (header != zarrow::HeaderResult::Ok)
        return prefix + headerFailure(header);

    const zarrow::OutputFormat format = zarrow::deriveOutputFormat(info, job.settings, true);
    zarrow::DecoderState decoder;
    zarrow::NoiseSeed seed; // every file decodes as in a fresh program, whatever ran before it
    int32_t rateShift = format.rateShift;
    // A set-up failure other than lack of memory is reported as a bad file format.
    const int setUp = decoder.decoderSetUp({info.streamData, static_cast<size_t>(info.streamBytes)}, format.sampleFrames,
                                           info.streamRateShift, rateShift, info.channels,
                                           zarrow::runDownmixesToMono(job.settings, true), info.bandLayout, seed);
    if (setUp == zarrow::kSetUpNoMemory)
        return prefix + std::string(kNoMemory);
    if (setUp != zarrow::kSetUpOk)
        return prefix + headerFailure(zarrow::HeaderResult::BadFormat);

    std::unique_ptr<PendingOutput> file;
    std::optional<FdSink> standardOutput;
    // Only a file output goes through PendingOutput; standard output is written directly.
    if (plan.output.empty()) {
        standardOutput.emplace(standardOutputSink());
    } else {
        std::string reason;
        file = PendingOutput::create(plan.output, job.fileMode, reason);
        if (!file)
            return prefix + std::string(kCantCreateFile) + " " + printable(textOf(plan.output)) + ": " + reason;
    }
    FdSink& sink = file ? file->sink() : *standardOutput;

    const zarrow::UnpackJob run{.format = format,
                                .info = info,
                                .file = *bytes,
                                .sink = sink,
                                .stop = stop,
                                .progress = [&](int64_t position) {
                                    // Clamping keeps the bar at or below the plan's total. Relaxed
                                    // order is enough, because the value is only displayed.
                                    progress.store(std::min(position, plan.runSamples), std::memory_order_relaxed);
                                }};
    const zarrow::UnpackResult result = zarrow::unpackRun(decoder, job.settings.equalizer.bands, run);
    decoder.decoderFree();
    // Standard output gets what was written also when the run failed; its reader sees the
    // failure in the exit status.
    const bool flushed = !standardOutput || standardOutput->flush();

    if (bytes->changed())
        return prefix + std::string(kFileChanged); // what was read after the cut was zeros
    // The run's outcome is reported before a failed flush, and a failed run returns before commit,
    // so nothing is put in place.
    if (std::string failure = failureOf(plan, result, sink.error()); !failure.empty())
        return failure; // the temporary file goes with `file`
    if (!flushed)
        return prefix + "Can't write file " + outputLabel(plan) + ": " + std::strerror(sink.error());
    if (file) {
        // EEXIST gets its own message pointing to --force; any other error is reported with its
        // text.
        if (const int error = file->commit(job.overwrite); error == EEXIST)
            return prefix + printable(textOf(plan.output)) + " exists; use --force to overwrite it";
        else if (error != 0)
            return prefix + "Can't write file " + outputLabel(plan) + ": " + std::strerror(error);
    }
    // This fills the bar to the plan's total, even where the clamped reports stopped short of it.
    progress.store(plan.runSamples, std::memory_order_relaxed);
    return {};
}

} // namespace zr
