// zr_quality SOURCE DECODED PACKED PARTIALS: the figures of one packed sound against its source.
// Both sound files must be WAV or AU files the packer reads (the decoded one is the "Original"
// rebuild). PARTIALS: how many main partials to measure (0 for none). Prints one line of
// key=value pairs; levels in dB re full scale, frequencies in Hz, errors also in codec bins.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "pack/source/source_file.hpp"
#include "pack/source/stream_layout.hpp"
#include "spectrum_measure.hpp"

namespace {

std::vector<uint8_t> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first channel of the first segment, in 16-bit units.
std::vector<double> firstChannel(const zarrow::pack::SourceFile& source)
{
    const std::vector<int16_t> samples = zarrow::pack::segmentSamples(source, source.segments.at(0));
    std::vector<double> out;
    for (size_t i = 0; i < samples.size(); i += static_cast<size_t>(source.channels))
        out.push_back(samples[i]);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: zr_quality SOURCE DECODED PACKED PARTIALS\n");
        return 2;
    }
    try {
        const auto source = zarrow::pack::readSourceFile(readFile(argv[1]), argv[1]);
        const auto decoded = zarrow::pack::readSourceFile(readFile(argv[2]), argv[2]);
        const size_t packedBytes = readFile(argv[3]).size();
        const int partialCount = std::stoi(argv[4]);
        const double rate = source.sampleRate;
        const std::vector<double> a = firstChannel(source), b = firstChannel(decoded);
        const double seconds = static_cast<double>(a.size()) / rate;
        // The codec's bin: rate / (2 x bins per row), 86.13 Hz at every rate.
        const double codecBin = rate / (2.0 * (64 << zarrow::pack::streamRateShiftFor(source.sampleRate)));
        // Analysis windows of about 186 ms: 5.4 Hz bins, the Blackman-Harris main lobe +-21.5 Hz.
        const int fft = static_cast<int>(8192 * rate / 44100);

        std::printf("seconds=%.2f kbit_per_s=%.2f same_length=%s", seconds, packedBytes * 8.0 / seconds / 1000.0,
                    a.size() == b.size() ? "yes" : "no");
        if (partialCount > 0) {
            const auto sa = zarrow::quality::averageSpectrum(a, rate, fft);
            const auto sb = zarrow::quality::averageSpectrum(b, rate, fft);
            const double separation = 8 * sa.binHz();
            const auto pa = zarrow::quality::strongestPartials(sa, partialCount, separation);
            const auto pb = zarrow::quality::strongestPartials(sb, partialCount * 3, separation);
            const double excluded = 4 * sb.binHz();
            double worstLevel = 0, worstBins = 0;
            for (size_t i = 0; i < pa.size(); ++i) {
                // The decoded partial nearest in frequency to the source's.
                const zarrow::quality::Partial* match = nullptr;
                for (const auto& p : pb)
                    if (!match || std::abs(p.frequency - pa[i].frequency) < std::abs(match->frequency - pa[i].frequency))
                        match = &p;
                const double levelError = match->levelDb - pa[i].levelDb;
                const double frequencyError = match->frequency - pa[i].frequency;
                worstLevel = std::max(worstLevel, std::abs(levelError));
                worstBins = std::max(worstBins, std::abs(frequencyError) / codecBin);
                std::printf(" p%zu_hz=%.2f p%zu_db=%.2f p%zu_level_err_db=%+.2f p%zu_freq_err_hz=%+.2f", i, pa[i].frequency, i,
                            pa[i].levelDb, i, levelError, i, frequencyError);
            }
            std::vector<zarrow::quality::Partial> sourcePartials(pa.begin(), pa.end());
            const double other = zarrow::quality::strongestOther(sb, sourcePartials, excluded) - pa.front().levelDb;
            std::printf(" worst_level_err_db=%.2f worst_freq_err_bins=%.3f other_db=%.1f", worstLevel, worstBins, other);
        }
        const double lsd = zarrow::quality::logSpectralDistance(a, b, rate, fft / 8, 50, std::min(rate / 2, 10000.0));
        std::printf(" lsd_db=%.2f\n", lsd);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zr_quality: %s\n", e.what());
        return 1;
    }
    return 0;
}
