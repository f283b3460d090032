// Decoding speed of a 44100 Hz stereo stream with realistic content: every band with noise at
// moderate, slowly changing levels and about 330 atoms per frame over the five resolutions.
// One iteration decodes one frame. "x_realtime" is seconds of sound decoded per second of CPU
// time; "decoder_bytes" the memory one decoder holds (the record and its buffers). "vector" 0
// runs the synthesis one row at a time, as on processors (and Windows builds) without the
// vector paths.

#include <benchmark/benchmark.h>

#include <random>

#include "core/decoder/decoder_state.hpp"
#include "pack/stream/stream_writer.hpp"

namespace {

constexpr int kFrames = 16;
constexpr int kAtomsPerList[5] = {18, 30, 36, 40, 40}; // per channel, L = 0..4

std::vector<uint8_t> realisticStream(const zarrow::pack::StreamFormat& format)
{
    using namespace zarrow::pack;
    std::mt19937 random(2024);
    StreamWriter writer(format);
    std::vector<int> bandLevel(size_t(format.channels) * 19, 14);
    for (int f = 0; f < kFrames; ++f) {
        FrameContent content = silentFrame(format);
        for (size_t c = 0; c < content.channels.size(); ++c) {
            ChannelFrame& channel = content.channels[c];
            for (size_t b = 0; b < channel.bands.size(); ++b) {
                int& level = bandLevel[c * 19 + b];
                for (auto& step : channel.bands[b]) {
                    if (random() % 6 == 0)
                        level = std::clamp(level + int(random() % 5) - 2, 6, 24);
                    step = static_cast<uint8_t>(level + 1);
                }
            }
            for (int l = 0; l < 5; ++l) {
                const AtomGrid grid{l, format.streamRateShift};
                std::vector<bool> used(size_t(grid.endIndex()), false);
                for (int i = 0; i < kAtomsPerList[l]; ++i) {
                    const Atom atom{int(random() % grid.groupCount()), 1 + int(random() % (grid.positionsPerGroup() - 2)),
                                    8 + int(random() % 20), int(random() % 8)};
                    if (!used[size_t(grid.walkIndex(atom))]) {
                        used[size_t(grid.walkIndex(atom))] = true;
                        channel.atoms[size_t(l)].push_back(atom);
                    }
                }
            }
        }
        writer.writeFrame(content);
    }
    return writer.bytes();
}

void decodeStream(benchmark::State& state)
{
    const int32_t order = static_cast<int32_t>(state.range(0));
    const bool mono = state.range(1) != 0;
    const bool vector = state.range(2) != 0;
    const zarrow::pack::StreamFormat format{2, 2, 0};
    const std::vector<uint8_t> stream = realisticStream(format);
    zarrow::DecoderState decoder;
    if (!vector)
        decoder.useSynthesisPath(zarrow::decoder::SynthesisPath::kScalar);
    const auto setUp = [&] {
        zarrow::NoiseSeed seed;
        int32_t rateShift = order;
        if (decoder.decoderSetUp(stream, kFrames << (order + 13), 2, rateShift, 2, mono, 0, seed) != zarrow::kSetUpOk)
            state.SkipWithError("set-up failed");
        std::array<uint8_t, 11> bands{};
        bands.fill(26);
        decoder.updateEqualizer(bands);
    };
    setUp();
    int64_t frames = 0;
    for (auto _ : state) {
        if (decoder.nextFrame() == kFrames) {
            state.PauseTiming();
            setUp();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(decoder.decodeFrame());
        ++frames;
    }
    const double frameSeconds = double(decoder.frameLength) / double(11025 << order);
    state.counters["x_realtime"] = benchmark::Counter(double(frames) * frameSeconds, benchmark::Counter::kIsRate);
    state.counters["decoder_bytes"] = double(decoder.memoryBytes());
}

BENCHMARK(decodeStream)
    ->ArgNames({"order", "mono", "vector"})
    ->Args({2, 0, 1})
    ->Args({2, 1, 1})
    ->Args({1, 0, 1})
    ->Args({0, 0, 1})
    ->Args({2, 0, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
