/*
 * Implements zr pack. planPack first reads and checks each input, works out its output path, and
 * counts its frames for the progress bar. refuseClashes then marks plans whose outputs collide or
 * already exist, and runPlans runs the jobs in parallel. runPackJob reads the source again and
 * encodes it through packSource, whose callback publishes progress and throws Interrupted once an
 * interrupt is seen. It writes the bytes to standard output or to a PendingOutput that is
 * committed last. Failure texts left in the plans are printed afterwards, and an interrupt makes
 * the exit status 130.
 */
#include "cli/pack_command.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "cli/fd_sink.hpp"
#include "cli/input_file.hpp"
#include "cli/messages.hpp"
#include "cli/output_clashes.hpp"
#include "cli/pending_output.hpp"
#include "cli/parallel_plans.hpp"
#include "cli/step_failure.hpp"
#include "cli/system.hpp"
#include "pack/encoder/packer.hpp"
#include "pack/source/stream_layout.hpp"

namespace zr {

namespace {

struct PackPlan {
    std::string input;
    std::filesystem::path output; // empty: standard output
    int64_t frames = 0;           // frames to encode, for the progress bar
    std::string failure;
};

// Thrown from inside the progress callback to unwind packSource when an interrupt arrives.
struct Interrupted {};

// The source read and checked; nothing when it cannot be read.
std::optional<zarrow::pack::SourceFile> readSource(const std::string& input, std::string& failure)
{
    auto bytes = readWholeFile(input);
    if (!bytes) {
        failure = printable(cantOpenFile(input));
        return std::nullopt;
    }
    try {
        zarrow::pack::SourceFile source = zarrow::pack::readSourceFile(std::move(*bytes), input);
        // The result is unused; the call sits inside the try so that a SourceError it throws fails
        // the plan.
        zarrow::pack::streamRateShiftFor(source.sampleRate);
        return source;
    } catch (const zarrow::pack::SourceError& error) {
        failure = printable(input) + ": " + error.what();
        return std::nullopt;
    }
}

PackPlan planPack(const std::string& input, const PackOptions& options)
{
    PackPlan plan{input, {}, 0, {}};
    const auto source = readSource(input, plan.failure);
    if (!source)
        return plan;
    // A frame holds 8192 samples shifted by the rate step. Example: a rate step of 2 gives
    // 32768-sample frames.
    const int64_t frameLength = int64_t{8192} << zarrow::pack::streamRateShiftFor(source->sampleRate);
    int64_t samples = 0;
    // 8-bit segments count one sample per byte, others two bytes each. Each segment also adds a
    // fixed gap: kFirstSegmentGap for the first, kLaterSegmentGap after that.
    for (size_t i = 0; i < source->segments.size(); ++i)
        samples += (i == 0 ? zarrow::pack::kFirstSegmentGap : zarrow::pack::kLaterSegmentGap) +
                   source->segments[i].length / (source->segments[i].bytesPerSample == 1 ? 1 : 2);
    // Per-channel samples are rounded up to whole frames; the max guards against a zero channel
    // count. Example, gaps aside: 88200 bytes of 16-bit stereo give 44100 samples, 22050 per
    // channel, which is 1 frame of 32768.
    plan.frames = (samples / std::max(1, source->channels) + frameLength - 1) / frameLength;
    // "-" leaves the output empty, which means standard output.
    if (options.output == "-")
        return plan;
    if (!options.output.empty()) {
        plan.output = pathOf(options.output);
        return plan;
    }
    // The output takes the source's stored name with the extension .zr, placed in the chosen
    // directory; an empty directory gives a path relative to the current folder.
    plan.output = pathOf(options.directory) / pathOf(source->sourceName).replace_extension(".zr");
    return plan;
}

std::string runPackJob(const PackPlan& plan, const PackOptions& options, mode_t fileMode,
                       std::atomic<int64_t>& progress, const std::atomic<bool>& interrupted)
{
    const std::string prefix = printable(plan.input) + ": ";
    std::string failure;
    // The plan keeps only sizes, so the job reads and checks the source again, and a file changed
    // since planning can fail here.
    const auto source = readSource(plan.input, failure);
    if (!source)
        return failure;
    zarrow::pack::EncoderOptions encoder;
    encoder.bandLayout = options.layout;
    encoder.treeReuse = options.reuseTrees ? zarrow::pack::TreeReuse::whenCheaper : zarrow::pack::TreeReuse::unusedOnly;
    zarrow::pack::PackedFile packed;
    try {
        packed = zarrow::pack::packSource(*source, encoder, [&](int32_t done, int32_t) {
            progress.store(done, std::memory_order_relaxed);
            if (interrupted.load())
                throw Interrupted{};
        });
    } catch (const Interrupted&) {
        return prefix + "Interrupted";
    } catch (const std::exception& error) {
        return prefix + error.what();
    }

    if (plan.output.empty()) {
        FdSink out = standardOutputSink();
        if (!out.write(packed.bytes) || !out.flush())
            return prefix + "Can't write to standard output: " + std::strerror(out.error());
        return {};
    }
    std::string reason;
    const auto file = PendingOutput::create(plan.output, fileMode, reason);
    if (!file)
        return prefix + std::string(kCantCreateFile) + " " + printable(textOf(plan.output)) + ": " + reason;
    if (!file->sink().write(packed.bytes))
        return prefix + "Can't write file " + printable(textOf(plan.output)) + ": " + std::strerror(file->sink().error());
    // EEXIST from commit means another file appeared under the name without --force; it gets the
    // same text as the check made before any job ran.
    if (const int error = file->commit(options.force); error == EEXIST)
        return prefix + printable(textOf(plan.output)) + " exists; use --force to overwrite it";
    else if (error != 0)
        return prefix + "Can't write file " + printable(textOf(plan.output)) + ": " + std::strerror(error);
    return {};
}

// Runs the plans on up to `workers` threads, drawing the progress bar meanwhile.
void runPlans(std::vector<PackPlan>& plans, const PackOptions& options, mode_t fileMode, unsigned workers,
              const std::atomic<bool>& interrupted)
{
    runPlansInParallel(
        plans, [](const PackPlan& plan) { return plan.frames; },
        [&](PackPlan& plan, std::atomic<int64_t>& progress) {
            // A job not yet started when the interrupt arrives is marked interrupted instead of
            // being run.
            return interrupted.load() ? printable(plan.input) + ": Interrupted"
                                      : runPackJob(plan, options, fileMode, progress, interrupted);
        },
        workers, options.quiet);
}

} // namespace

void addPackCommand(CLI::App& app, PackOptions& options)
{
    CLI::App* pack = app.add_subcommand("pack", "Pack WAV and AU files (8 or 16 bits, mono or stereo, 11025, 22050 "
                                                "or 44100 Hz) into Zarrow files");
    pack->add_option("files", options.inputs, "WAV or AU files")->required();
    CLI::Option* output =
        pack->add_option("-o,--output", options.output, "Output file (one input only); - for standard output");
    pack->add_option("-d,--directory", options.directory,
                     "Folder for the outputs, each named after its source with the extension .zr (default: the "
                     "current folder)")
        ->excludes(output);
    pack->add_option("--layout", options.layout,
                     "Band layout of the noise layer, 0 (19 bands) to 4 (4 bands); default: chosen from the sound")
        ->check(CLI::Range(0, 4));
    pack->add_flag("--reuse-trees", options.reuseTrees,
                   "Let a frame keep the previous frame's code trees when that is smaller; such a frame decodes "
                   "right only after the one before it, so seeking into it gives wrong sound");
    pack->add_flag("-f,--force", options.force, "Overwrite existing files");
    pack->add_option("-j,--jobs", options.jobs, "Files packed at once (default: one per core)")->check(CLI::Range(1u, 1024u));
    pack->add_flag("-q,--quiet", options.quiet, "No progress bar");
}

int runPack(const PackOptions& options, const std::atomic<bool>& interrupted, mode_t fileMode)
{
    // Exit status 2 marks misuse, as parse errors do in main.
    if (!options.output.empty() && options.inputs.size() > 1) {
        std::fprintf(stderr, "zr pack: -o names one output; give one input file, or use -d for several\n");
        return 2;
    }
    std::vector<PackPlan> plans;
    for (const std::string& input : options.inputs) {
        PackPlan plan{input, {}, 0, {}};
        plan.failure = failureOfStep(input, [&] {
            plan = planPack(input, options);
            return plan.failure;
        });
        plans.push_back(std::move(plan));
    }
    refuseClashes(plans, options.force);

    // Without -j, one worker per reported core; at least 1, since hardware_concurrency may report
    // 0.
    const unsigned workers = options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    runPlans(plans, options, fileMode, workers, interrupted);

    int status = 0;
    for (const PackPlan& plan : plans)
        if (!plan.failure.empty()) {
            std::fprintf(stderr, "%s\n", plan.failure.c_str());
            status = 1;
        }
    // An interrupt overrides the per-file status with 130.
    return interrupted.load() ? 130 : status;
}

} // namespace zr
