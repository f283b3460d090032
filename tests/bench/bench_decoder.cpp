// Decoding speed of a 44100 Hz stereo stream with realistic content (see bench_streams.hpp): the
// typical stream with about 330 atoms a frame, and a dense one with thousands ("dense" 1).
// One iteration decodes one frame. "x_realtime" is seconds of sound decoded per second of CPU
// time; "kbit_per_s" the stream's bit rate; "decoder_bytes" the memory one decoder holds (the
// record and its buffers). "vector" 0 runs the synthesis one row at a time, as on processors
// without the vector paths.

#include <benchmark/benchmark.h>

#include "bench/bench_streams.hpp"
#include "core/decoder/decoder_state.hpp"

namespace {

constexpr int kFrames = 16;

void decodeStream(benchmark::State& state)
{
    const int32_t order = static_cast<int32_t>(state.range(0));
    const bool mono = state.range(1) != 0;
    const bool vector = state.range(2) != 0;
    const bool dense = state.range(3) != 0;
    const zarrow::pack::StreamFormat format{2, 2, 0};
    const std::vector<uint8_t> stream =
        zarrow::bench::benchStream(format, kFrames, dense ? zarrow::bench::kDenseAtoms : zarrow::bench::kTypicalAtoms);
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
    state.counters["kbit_per_s"] = double(stream.size()) * 8 / 1000 / (kFrames * double(1 << 15) / 44100);
    state.counters["decoder_bytes"] = double(decoder.memoryBytes());
}

BENCHMARK(decodeStream)
    ->ArgNames({"order", "mono", "vector", "dense"})
    ->Args({2, 0, 1, 0})
    ->Args({2, 1, 1, 0})
    ->Args({1, 0, 1, 0})
    ->Args({0, 0, 1, 0})
    ->Args({2, 0, 0, 0})
    ->Args({2, 0, 1, 1})
    ->Args({2, 0, 0, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
