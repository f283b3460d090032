// Writes a benchmark stream (see bench_streams.hpp) as a Zarrow file: 44100 Hz stereo, typical
// or dense, at least the given number of seconds long.
// Usage: write_bench_file typical|dense SECONDS OUT.zr

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "bench/bench_streams.hpp"

int main(int argc, char** argv)
{
    if (argc != 4 || (std::string_view(argv[1]) != "typical" && std::string_view(argv[1]) != "dense") ||
        std::atof(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: write_bench_file typical|dense SECONDS OUT.zr\n");
        return 2;
    }
    const bool dense = std::string_view(argv[1]) == "dense";
    const zarrow::pack::StreamFormat format{2, 2, 0};
    // Frames of 32768 samples, the last one a third short.
    const int frames = static_cast<int>(std::atof(argv[2]) * 44100 / 32768 + 1.34);
    const std::vector<uint8_t> stream =
        zarrow::bench::benchStream(format, frames, dense ? zarrow::bench::kDenseAtoms : zarrow::bench::kTypicalAtoms);
    const std::vector<uint8_t> file = zarrow::bench::benchFile(format, frames, stream);
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_bench_file: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%s: %d frames, %.0f kbit/s\n", argv[3], frames, double(stream.size()) * 8 / 1000 / (frames * 32768.0 / 44100));
    return 0;
}
