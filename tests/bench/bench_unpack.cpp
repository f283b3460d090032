// Unpacking against decoding alone: what conversion and writing add to the decoder's work.
// Each iteration decodes a 30-second stereo 44100 Hz stream from a fresh set-up. Counters:
// bytes_per_second is the output written, xRealTime the seconds of sound per second.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "cli/cli_fixtures.hpp"
#include "core/container/container_header.hpp"
#include "core/decoder/decoder_state.hpp"
#include "core/unpack/output_format.hpp"
#include "core/unpack/sample_conversion.hpp"
#include "core/unpack/unpack_run.hpp"

namespace {

using namespace zarrow;

constexpr int kFrames = 40;
constexpr int kFrameLength = 32768;
// 40 frames of 32768 samples at 44100 Hz come to about 29.72 seconds.
const double kSoundSeconds = double(kFrames) * kFrameLength / 44100;

const std::vector<uint8_t>& benchFile()
{
    // The static is built on the first call and then shared by every benchmark and every
    // PreparedRun.
    static const std::vector<uint8_t> file = [] {
        // Samples over both channels: kFrameLength / 3 is 10922, so 2 * (1,310,720 - 10,922) =
        // 2,599,596.
        const int64_t samples = 2 * (int64_t{kFrames} * kFrameLength - kFrameLength / 3);
        return test::zarrowFile({2, 2, 0}, kFrames, test::wavSource(samples, 2), 44100);
    }();
    return file;
}

// Parses the header, derives the output format and sets up the decoder. Each benchmark builds one
// inside its timing loop, so this set-up is timed on every pass.
struct PreparedRun {
    StreamInfo info;
    OutputFormat format;
    DecoderState decoder;

    explicit PreparedRun(uint8_t fileType)
    {
        parseContainerHeader(benchFile(), info);
        PlayerSettings settings;
        settings.file.fileType = fileType;
        format = deriveOutputFormat(info, settings, true);
        NoiseSeed seed;
        int32_t rateShift = format.rateShift;
        // The stream span points into the static file from benchFile, which stays alive for the
        // rest of the program.
        decoder.decoderSetUp({info.streamData, size_t(info.streamBytes)}, format.sampleFrames, info.streamRateShift,
                             rateShift, info.channels, false, info.bandLayout, seed);
    }
};

void setCounters(benchmark::State& state, int64_t bytesPerRun)
{
    // Callers pass 0 when nothing is written, so bytes_per_second then reads zero.
    state.SetBytesProcessed(state.iterations() * bytesPerRun);
    // With kIsRate, the total seconds of sound are divided by the elapsed time: 100 passes of
    // 29.72 s in 10 s gives about 297.
    state.counters["xRealTime"] = benchmark::Counter(kSoundSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeOnly(benchmark::State& state)
{
    for (auto _ : state) {
        PreparedRun run(kFileTypeWav16);
        // Decodes every frame; DoNotOptimize keeps each frame's decoding from being dropped.
        for (int f = 0; f < run.decoder.frameCount; ++f)
            benchmark::DoNotOptimize(run.decoder.decodeFrame());
    }
    setCounters(state, 0);
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

// Counts the bytes and drops them.
class NullSink : public OutputSink {
public:
    int64_t bytes = 0;
    bool write(std::span<const uint8_t> data) override
    {
        bytes += int64_t(data.size());
        benchmark::DoNotOptimize(data.data());
        return true;
    }
    // Reports every patch as done and writes nothing, so the run goes on as if its header had been
    // patched.
    bool patch(int64_t, std::span<const uint8_t>) override { return true; }
};

// Writes through to a temporary file, as the command-line tool does (without its buffer).
class FileSink : public OutputSink {
public:
    // std::tmpfile opens a file that is removed when it is closed.
    FileSink() : file_(std::tmpfile()) {}
    ~FileSink() { std::fclose(file_); }
    bool write(std::span<const uint8_t> data) override { return std::fwrite(data.data(), 1, data.size(), file_) == data.size(); }
    bool patch(int64_t, std::span<const uint8_t>) override { return false; }

private:
    std::FILE* file_;
};

// Arguments: file type (0 "Original", 1 8-bit WAV, 2 16-bit WAV, 3 AU); 1 to write a real file.
void BM_Unpack(benchmark::State& state)
{
    const auto fileType = static_cast<uint8_t>(state.range(0));
    const bool toFile = state.range(1) != 0;
    int64_t written = 0;
    // The flag is never set, so each run goes to its end.
    const std::atomic<bool> stop{false};
    for (auto _ : state) {
        PreparedRun run(fileType);
        NullSink null;
        FileSink file;
        // Both sinks are built on every pass, and the chosen one is bound by reference.
        OutputSink& sink = toFile ? static_cast<OutputSink&>(file) : null;
        const UnpackResult result = unpackRun(run.decoder, PlayerSettings{}.equalizer.bands,
                                              {.format = run.format, .info = run.info, .file = benchFile(), .sink = sink, .stop = stop});
        // Only the last pass's count is kept; setCounters multiplies it by the number of
        // iterations.
        written = result.bytesWritten;
    }
    setCounters(state, written);
}
// Four types times two sink choices give eight benchmarks.
BENCHMARK(BM_Unpack)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"type", "file"})
    ->Unit(benchmark::kMillisecond);

// Conversion alone, one decoded block of stereo 44100 Hz samples per call.
void BM_ConvertSamples(benchmark::State& state)
{
    const auto encoding = static_cast<int32_t>(state.range(0));
    const auto bytesPerSample = static_cast<int32_t>(state.range(1));
    // One block is 2 * 32768 = 65,536 samples.
    std::vector<int32_t> samples(2 * kFrameLength);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int32_t((i * 2654435761u) % 16'000'000) - 8'000'000;
    // Two bytes per sample is room enough for both the 1-byte and the 2-byte cases.
    std::vector<uint8_t> out(2 * samples.size());
    int32_t previous = 0;
    for (auto _ : state) {
        convertSamples(samples.data(), int64_t(samples.size()), bytesPerSample, encoding, previous, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(samples.size()));
}
// Seven encoding and byte-width pairs are measured.
BENCHMARK(BM_ConvertSamples)
    ->Args({0, 1})->Args({1, 1})->Args({2, 1})->Args({3, 1})->Args({0, 2})->Args({1, 2})->Args({3, 2})
    ->ArgNames({"encoding", "bytes"});

} // namespace
