// Packing and unpacking the non-audio bytes of a source file.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/container/raw_decoder.hpp"
#include "pack/container/raw_compressor.hpp"

namespace {

// Header-like text, runs and noise, a megabyte in all.
std::vector<uint8_t> mixedBytes(size_t size)
{
    // The fixed seed makes every kind-0 input the same bytes on every run, so the ratio counter
    // can be compared between runs.
    std::mt19937 rng(7);
    using namespace std::string_literals;
    // The s suffix makes a std::string that keeps its embedded zero bytes; a plain literal would
    // end the string at the first zero.
    const std::string text = "LIST\x1a\0\0\0INFOISFT\x0e\0\0\0recorded at 22050 Hz, 16 bit; "s;
    std::vector<uint8_t> out;
    while (out.size() < size) {
        // Each pass appends one piece: the whole text, a run of up to 399 copies of one byte, or
        // up to 799 random bytes. A run or a random stretch can be empty.
        switch (rng() % 3) {
        case 0: out.insert(out.end(), text.begin(), text.end()); break;
        case 1: out.insert(out.end(), rng() % 400, static_cast<uint8_t>(rng())); break;
        default:
            for (int i = rng() % 800; i > 0; --i)
                out.push_back(static_cast<uint8_t>(rng()));
        }
    }
    // The last piece nearly always overshoots, so the vector is cut back to exactly size bytes.
    out.resize(size);
    return out;
}

// kind 0: mixed bytes; 1: zeros; 2: random over four symbols (many short matches, long chains).
std::vector<uint8_t> inputFor(int kind, size_t size)
{
    switch (kind) {
    case 0: return mixedBytes(size);
    case 1: return std::vector<uint8_t>(size, 0);
    default: {
        std::mt19937 rng(3);
        std::vector<uint8_t> out(size);
        for (uint8_t& b : out)
            b = static_cast<uint8_t>(rng() % 4);
        return out;
    }
    }
}

void BM_CompressRaw(benchmark::State& state)
{
    // 1 << 20 is 1,048,576 bytes, and the benchmark's Arg chooses the kind.
    const std::vector<uint8_t> input = inputFor(static_cast<int>(state.range(0)), 1 << 20);
    size_t packed = 0;
    for (auto _ : state)
        packed = zarrow::pack::compressRaw(input).size();
    state.SetBytesProcessed(state.iterations() * input.size());
    // Packed size over input size, so lower is better: 262,144 packed bytes from the 1,048,576
    // input gives 0.25.
    state.counters["ratio"] = static_cast<double>(packed) / input.size();
}
BENCHMARK(BM_CompressRaw)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind")->Unit(benchmark::kMillisecond);

void BM_DecompressRaw(benchmark::State& state)
{
    const std::vector<uint8_t> input = inputFor(static_cast<int>(state.range(0)), 1 << 20);
    // The input is compressed once, outside the loop, so only decoding is timed.
    const std::vector<uint8_t> packed = zarrow::pack::compressRaw(input);
    zarrow::RawDecoder decoder(packed);
    for (auto _ : state) {
        // Both calls run on every pass so that each pass reads the stream again from its first
        // byte.
        decoder.rawDecoderReset();
        decoder.setReadPosition(0);
        // The bytes are summed and the sum handed to DoNotOptimize so that the reads are not
        // optimized away.
        unsigned sum = 0;
        for (size_t i = 0; i < input.size(); ++i)
            sum += decoder.rawNextByte();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * input.size());
}
BENCHMARK(BM_DecompressRaw)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind")->Unit(benchmark::kMillisecond);

} // namespace
