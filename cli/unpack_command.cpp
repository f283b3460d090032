/*
 * Registers the unpack subcommand with CLI11 and runs it. The options become player settings, a
 * destination and job settings; every input is planned first, so each header is read and each
 * output named before any output is written; refuseClashes then sees the whole set of plans with
 * the force flag. The plans run in parallel under a progress bar, and their failure lines are
 * printed only after every run has ended. The exit status is taken from those lines, and an
 * interrupt outranks it.
 */
#include "cli/unpack_command.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "cli/messages.hpp"
#include "cli/output_clashes.hpp"
#include "cli/parallel_plans.hpp"
#include "cli/step_failure.hpp"
#include "cli/system.hpp"
#include "cli/unpack_job.hpp"
#include "core/unpack/output_format.hpp"

namespace zr {

// Each item must be one to three decimal digits, so std::stoi can neither throw nor overflow, and
// the value must be at most 255. For example, "26,26,26,26,26,26,26,26,26,26,26" gives eleven
// bytes of 26.
std::optional<std::array<uint8_t, 11>> parseBands(const std::string& text)
{
    std::array<uint8_t, 11> bands{};
    size_t count = 0;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        // Checking count first rejects a twelfth item before it could be written past the array's
        // end.
        if (count == bands.size() || item.empty() || item.size() > 3 ||
            item.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const int value = std::stoi(item);
        if (value > 255)
            return std::nullopt;
        bands[count++] = static_cast<uint8_t>(value);
    }
    // std::getline yields no empty last item for a trailing comma, so text.back() catches "…,11,".
    // For empty text, count is 0 and the check stops before back() is reached.
    if (count != bands.size() || text.back() == ',')
        return std::nullopt;
    return bands;
}

namespace {

zarrow::PlayerSettings settingsOf(const UnpackOptions& options)
{
    zarrow::PlayerSettings settings;
    settings.file.unpackToFile = 1;
    static const std::map<std::string, uint8_t> kTypes = {{"original", zarrow::kFileTypeOriginal},
                                                           {"wav8", zarrow::kFileTypeWav8},
                                                           {"wav16", zarrow::kFileTypeWav16},
                                                           {"au", zarrow::kFileTypeAu}};
    // at() throws for any other name; the --type check keeps the option to these four.
    settings.file.fileType = kTypes.at(options.type);
    // 11025 gives 0 and 22050 gives 1; any other rate gives 2, and the --rate check leaves only
    // 44100.
    settings.output.speed = options.rate == 11025 ? 0 : options.rate == 22050 ? 1 : 2;
    settings.output.downmixToMono = options.mono ? 1 : 0;
    if (!options.equalizer.empty())
        settings.equalizer.bands = *parseBands(options.equalizer);
    return settings;
}

// "-" is tested before the general -o case. With no -d, directory is empty, and so is the path,
// which means the current folder.
Destination destinationOf(const UnpackOptions& options)
{
    if (options.output == "-")
        return {Destination::Kind::standardOutput, {}};
    if (!options.output.empty())
        return {Destination::Kind::namedFile, pathOf(options.output)};
    return {Destination::Kind::storedName, pathOf(options.directory)};
}

// Runs the plans on up to `workers` threads, drawing the progress bar meanwhile. Fills in
// the failure of each plan that does not succeed.
void runPlans(std::vector<UnpackPlan>& plans, const JobSettings& job, unsigned workers, bool quiet,
              const std::atomic<bool>& interrupted)
{
    // The first lambda gives each plan's weight for the progress bar. The second lambda checks the
    // flag before a plan starts, so plans not yet begun report Interrupted without calling
    // runUnpackJob.
    runPlansInParallel(
        plans, [](const UnpackPlan& plan) { return plan.runSamples; },
        [&](UnpackPlan& plan, std::atomic<int64_t>& progress) {
            return interrupted.load() ? printable(plan.input) + ": Interrupted"
                                      : runUnpackJob(plan, job, progress, interrupted);
        },
        workers, quiet);
}

} // namespace

void addUnpackCommand(CLI::App& app, UnpackOptions& options)
{
    CLI::App* unpack = app.add_subcommand(
        "unpack", "Decode Zarrow files to WAV or AU, or rebuild the source file that was packed (the default)");
    // The options write into `options` only when the app parses, so that object must outlive the
    // parse.
    unpack->add_option("files", options.inputs, "Zarrow files")->required();
    CLI::Option* output =
        unpack->add_option("-o,--output", options.output, "Output file (one input only); - for standard output");
    unpack->add_option("-d,--directory", options.directory,
                       "Folder for the outputs, named by the source names stored in the files")
        ->excludes(output);
    unpack->add_option("--type", options.type, "Output type: original (the rebuilt source file), wav8, wav16 or au")
        ->check(CLI::IsMember({"original", "wav8", "wav16", "au"}))
        ->capture_default_str();
    unpack->add_option("--rate", options.rate,
                       "Highest output rate in Hz: 11025, 22050 or 44100; a stream of a lower rate keeps its own "
                       "(not used by --type original)")
        ->check(CLI::IsMember({11025, 22050, 44100}))
        ->capture_default_str();
    unpack->add_flag("--mono", options.mono, "Mix down to one channel (not used by --type original)");
    unpack->add_option("--eq", options.equalizer,
                       "Equalizer: 11 settings B0,...,B10 (channel levels, then nine points from low to high "
                       "frequency; 0-255, the equalizer window uses 0-29 for the points; default 26 each)")
        ->check([](const std::string& text) {
            // CLI11 takes an empty string as acceptance and any other string as the error message.
            return parseBands(text) ? std::string() : std::string("--eq takes 11 whole numbers from 0 to 255, separated by commas");
        });
    unpack->add_flag("-f,--force", options.force, "Overwrite existing files");
    // When -j is not given, jobs keeps its 0, which runUnpack turns into one worker per core.
    unpack->add_option("-j,--jobs", options.jobs, "Files unpacked at once (default: one per core)")
        ->check(CLI::Range(1u, 1024u));
    unpack->add_flag("-q,--quiet", options.quiet, "No progress bar");
}

int runUnpack(const UnpackOptions& options, const std::atomic<bool>& interrupted, mode_t fileMode)
{
    // Both option checks return 2 before any input is opened.
    if (!options.output.empty() && options.inputs.size() > 1) {
        std::fprintf(stderr, "zr unpack: -o names one output; give one input file, or use -d for several\n");
        return 2;
    }
    const Destination destination = destinationOf(options);
    if (destination.kind == Destination::Kind::standardOutput && isTerminal(STDOUT_FILENO)) {
        std::fprintf(stderr, "zr unpack: standard output is a terminal; redirect it, or give a file with -o\n");
        return 2;
    }
    const JobSettings job{settingsOf(options), options.force, fileMode};

    std::vector<UnpackPlan> plans;
    for (const std::string& input : options.inputs) {
        // The lambda replaces the whole plan. Starting with the input means the plan names its
        // file in any case.
        UnpackPlan plan{input, {}, 0, {}};
        plan.failure = failureOfStep(input, [&] {
            plan = planUnpack(input, destination, job.settings);
            return plan.failure;
        });
        plans.push_back(std::move(plan));
    }
    refuseClashes(plans, options.force);

    // std::thread::hardware_concurrency may return 0, so at least one worker is used.
    const unsigned workers = options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    runPlans(plans, job, workers, options.quiet, interrupted);

    int status = 0;
    for (const UnpackPlan& plan : plans)
        if (!plan.failure.empty()) {
            std::fprintf(stderr, "%s\n", plan.failure.c_str());
            status = 1;
        }
    // An interrupt gives 130 even when every plan reported success.
    return interrupted.load() ? 130 : status;
}

} // namespace zr
