/*
 * Implements zr info. For each named file, readHeader maps it and parses its container header into
 * a StreamInfo. printText then prints an aligned text report, or jsonReport builds one JSON
 * object, and the objects are printed together as an array at the end. reportOf derives frame
 * count, duration and bit rate through frameTiming; when no timing can be derived, the placeholder
 * texts and JSON nulls remain. A file that fails goes to standard error (and, with --json, becomes
 * an error object), sets the exit status to 1, and the remaining files are still reported.
 */
#include "cli/info_command.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/input_file.hpp"
#include "cli/json_text.hpp"
#include "cli/messages.hpp"
#include "core/container/container_header.hpp"
#include "core/shell/status_text.hpp"
#include "core/unpack/output_format.hpp"
#include "core/unpack/source_name.hpp"

namespace zr {

namespace {

// Frames as the player counts them at the stream's own rate, the status display's default:
// frames of 2^(13 + rate step) samples, the last one partly filled. Nothing for a rate step or
// sample count no decoder accepts.
struct FrameTiming {
    int64_t frameCount = 0;
    int64_t frameLength = 0;
};
std::optional<FrameTiming> frameTiming(const zarrow::StreamInfo& info)
{
    // A rate step above 2 or a negative sample count yields no timing, so the report keeps its
    // placeholders.
    if (info.streamRateShift > 2 || info.sampleFrames < 0)
        return std::nullopt;
    const int64_t length = int64_t{1} << (13 + info.streamRateShift);
    // Rounds up so a partly filled last frame counts. Example: rate step 1 gives 16384-sample
    // frames, and 40000 samples give (40000 + 16383) / 16384 = 3 frames.
    return FrameTiming{(info.sampleFrames + length - 1) / length, length};
}

std::string encodingName(int32_t encoding)
{
    switch (encoding) {
    case zarrow::kEncodingUnsigned: return "unsigned PCM";
    case zarrow::kEncodingSigned: return "signed PCM";
    case zarrow::kEncodingMuLaw: return "mu-law";
    // Every encoding value other than the three named is reported as delta PCM; the number itself
    // is printed beside it.
    default: return "delta PCM";
    }
}

std::string channelText(int32_t channels)
{
    switch (channels) {
    case 1: return "1 (mono)";
    case 2: return "2 (stereo)";
    default: return std::to_string(channels);
    }
}

struct Report {
    // Placeholders shown when frameTiming gives nothing; the optionals then stay empty and appear
    // as null in JSON.
    std::string duration = "-- min -- sec";
    std::string bitRate = "--";
    std::optional<int64_t> seconds;
    std::optional<int64_t> kbps;
    std::optional<FrameTiming> timing;
};

Report reportOf(const zarrow::StreamInfo& info)
{
    Report report;
    report.timing = frameTiming(info);
    if (report.timing) {
        const auto [count, length] = *report.timing;
        report.duration = zarrow::formatDuration(count, length, info.sampleRate);
        // A stream cut short has the bit rate of the whole one it was cut from.
        report.bitRate = zarrow::formatBitRate(info.statedStreamBytes, info.sampleRate, count, length);
        report.seconds = zarrow::playingSeconds(count, length, info.sampleRate);
        report.kbps = zarrow::bitRateKbps(info.statedStreamBytes, info.sampleRate, count, length);
    }
    return report;
}

// Clamped so a header count above kMaxSegments lists at most kMaxSegments rows, and a negative
// count lists none. The raw count is still printed as it was read.
int32_t segmentsShown(const zarrow::StreamInfo& info) { return std::clamp(info.segmentCount, 0, zarrow::kMaxSegments); }

void printText(const std::string& path, const zarrow::StreamInfo& info)
{
    const Report report = reportOf(info);
    const auto outputName = zarrow::outputNameFromSource(info.sourceName);
    // Paths and stored names pass through printable so that control bytes in them cannot act on
    // the terminal.
    std::printf("%s\n", printable(path).c_str());
    std::printf("  sample rate    %d Hz\n", info.sampleRate);
    std::printf("  channels       %s\n", channelText(info.channels).c_str());
    std::printf("  rate step      %d\n", info.streamRateShift);
    std::printf("  band layout    %d\n", info.bandLayout);
    std::printf("  version        %d\n", info.version);
    std::printf("  samples        %d per channel\n", info.sampleFrames);
    if (report.timing)
        std::printf("  frames         %lld of %lld samples\n", static_cast<long long>(report.timing->frameCount),
                    static_cast<long long>(report.timing->frameLength));
    else
        std::printf("  frames         --\n");
    std::printf("  duration       %s\n", report.duration.c_str());
    std::printf("  bit rate       %s kbit/sec\n", report.bitRate.c_str());
    // A stream shorter than its stated size shows both sizes; otherwise only the bytes present are
    // shown.
    if (info.streamBytes < info.statedStreamBytes)
        std::printf("  stream         %d bytes, cut short: %d present, the rest plays as silence\n",
                    info.statedStreamBytes, info.streamBytes);
    else
        std::printf("  stream         %d bytes\n", info.streamBytes);
    std::printf("  source name    %s\n", printable(info.sourceName).c_str());
    std::printf("  output name    %s\n", outputName ? printable(*outputName).c_str() : "(none: use -o)");
    std::printf("  raw bytes      %d\n", info.rawLength);
    std::printf("  segments       %d\n", info.segmentCount);
    // The column heading is printed only when at least one row follows.
    if (segmentsShown(info) > 0)
        std::printf("    %5s %11s %11s %5s  %s\n", "#", "offset", "length", "bytes", "encoding");
    for (int32_t i = 0; i < segmentsShown(info); ++i) {
        const zarrow::SegmentEntry& s = info.segments[static_cast<size_t>(i)];
        std::printf("    %5d %11d %11d %5d  %s (%d)\n", i, s.offset, s.length, s.bytesPerSample,
                    encodingName(s.encoding).c_str(), s.encoding);
    }
}

template <typename T>
std::string jsonNumber(const std::optional<T>& value)
{
    return value ? std::to_string(*value) : "null";
}

std::string jsonReport(const std::string& path, const zarrow::StreamInfo& info)
{
    const Report report = reportOf(info);
    const auto outputName = zarrow::outputNameFromSource(info.sourceName);
    std::string out = "{\"file\": " + jsonString(path);
    out += ", \"sampleRate\": " + std::to_string(info.sampleRate);
    out += ", \"channels\": " + std::to_string(info.channels);
    out += ", \"streamRateShift\": " + std::to_string(info.streamRateShift);
    out += ", \"bandLayout\": " + std::to_string(info.bandLayout);
    out += ", \"version\": " + std::to_string(info.version);
    out += ", \"sampleFrames\": " + std::to_string(info.sampleFrames);
    // The frame fields become null together when timing is absent.
    out += ", \"frameCount\": " + jsonNumber(report.timing ? std::optional(report.timing->frameCount) : std::nullopt);
    out += ", \"frameLength\": " + jsonNumber(report.timing ? std::optional(report.timing->frameLength) : std::nullopt);
    out += ", \"durationSeconds\": " + jsonNumber(report.seconds);
    out += ", \"duration\": " + jsonString(report.duration);
    out += ", \"bitRateKbps\": " + jsonNumber(report.kbps);
    // streamBytes carries the stated size, and streamBytesPresent the size actually in the file.
    out += ", \"streamBytes\": " + std::to_string(info.statedStreamBytes);
    out += ", \"streamBytesPresent\": " + std::to_string(info.streamBytes);
    out += ", \"sourceName\": " + jsonString(info.sourceName);
    out += ", \"outputName\": " + (outputName ? jsonString(*outputName) : std::string("null"));
    out += ", \"rawLength\": " + std::to_string(info.rawLength);
    out += ", \"segments\": [";
    for (int32_t i = 0; i < segmentsShown(info); ++i) {
        const zarrow::SegmentEntry& s = info.segments[static_cast<size_t>(i)];
        // A separator goes before every object except the first.
        out += i > 0 ? ", " : "";
        out += "{\"bytesPerSample\": " + std::to_string(s.bytesPerSample) + ", \"encoding\": " + std::to_string(s.encoding) +
               ", \"encodingName\": " + jsonString(encodingName(s.encoding)) + ", \"offset\": " + std::to_string(s.offset) +
               ", \"length\": " + std::to_string(s.length) + "}";
    }
    return out + "]}";
}

// Maps the file and parses its header into info; the line to report when that fails.
std::string readHeader(const std::string& path, zarrow::StreamInfo& info)
{
    const auto bytes = MappedFile::open(path);
    if (!bytes)
        return cantOpenFile(path);
    const zarrow::HeaderResult result = zarrow::parseContainerHeader(*bytes, info);
    // Checked before the parse result, because a file cut short reads as zero bytes and would
    // otherwise be misreported as a format failure.
    if (bytes->changed())
        return path + ": " + std::string(kFileChanged);
    if (result != zarrow::HeaderResult::Ok)
        return path + ": " + headerFailure(result);
    info.streamData = nullptr; // the bytes go with this function; the report needs only sizes
    return {};
}

} // namespace

void addInfoCommand(CLI::App& app, InfoOptions& options)
{
    // The subcommand only fills options; runInfo does the work after parsing.
    CLI::App* info = app.add_subcommand("info", "Show the header, playing time, bit rate and segments of Zarrow files");
    info->add_option("files", options.inputs, "Zarrow files")->required();
    info->add_flag("--json", options.json, "One JSON array with an object per file, for scripts");
}

int runInfo(const InfoOptions& options)
{
    int status = 0;
    std::vector<std::string> jsonItems;
    for (const std::string& path : options.inputs) {
        zarrow::StreamInfo info;
        const std::string failure = readHeader(path, info);
        if (!failure.empty()) {
            std::fprintf(stderr, "%s\n", printable(failure).c_str());
            // In JSON mode a failed file still takes a place in the array, so scripts see every
            // input.
            if (options.json)
                jsonItems.push_back("{\"file\": " + jsonString(path) + ", \"error\": " + jsonString(failure) + "}");
            status = 1;
            continue;
        }
        if (options.json) {
            jsonItems.push_back(jsonReport(path, info));
        } else {
            // Compares addresses, not text, so a blank line separates reports even when the same
            // path is given twice.
            if (&path != &options.inputs.front())
                std::printf("\n");
            printText(path, info);
        }
    }
    if (options.json) {
        std::printf("[");
        for (size_t i = 0; i < jsonItems.size(); ++i)
            std::printf("%s\n  %s", i > 0 ? "," : "", jsonItems[i].c_str());
        std::printf("\n]\n");
    }
    // Write errors to standard output surface only here, and they turn the exit status to 1 even
    // when every file was read.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "zr: can't write to standard output\n");
        status = 1;
    }
    return status;
}

} // namespace zr
