/*
 * Turns a residual's row spectra into per-band noise levels over the envelope steps. bandShapes
 * rebuilds the triangular band weights from the band edge table. noiseEnvelopes weights three rows
 * per step and takes each band's shape-weighted RMS. It converts that RMS to a level in 3 dB steps
 * corrected by the equalizer offset, and passes each band's wanted levels to simplifyEnvelope,
 * which replaces them with straight runs.
 */
#include "pack/encoder/noise_envelope.hpp"

#include <algorithm>
#include <cmath>

#include "core/decoder/tables.hpp"

namespace zarrow::pack {

namespace {

constexpr double kLevelZeroGain = 304.0;
constexpr int kMaxLevel = 39;
// Levels of the coded envelope may stray this far from the measured ones (one step is 3 dB).
constexpr double kEnvelopeTolerance = 1.0;

} // namespace

std::vector<BandShape> bandShapes(int bandLayout, int binCount)
{
    const auto& edges = decoder::kBandEdges[static_cast<size_t>(bandLayout)];
    const int bands = decoder::kBandCount[static_cast<size_t>(bandLayout)];
    std::vector<BandShape> shapes;
    for (int i = 0; i < bands; ++i) {
        const int s = edges[static_cast<size_t>(i)];
        // Band i rises from edges[i] to its peak at edges[i + 1] and falls to edges[i + 2], so the
        // edge table needs bands + 2 entries.
        const int m = edges[static_cast<size_t>(i) + 1];
        const int e = edges[static_cast<size_t>(i) + 2];
        BandShape shape;
        shape.first = s;
        // A band starting past the last bin keeps empty weights, so its gain later comes out as 0.
        if (s <= binCount - 1) {
            for (int k = s; k < e && k < binCount; ++k)
                shape.weight.push_back(k < m ? ((k - s) * 256) / (m - s) : ((e - k) * 256) / (e - m));
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

std::vector<EnvelopeSteps> noiseEnvelopes(const RowSpectra& residual, int64_t frameRow, int bandLayout,
                                          const LevelOffsets& offsets)
{
    const auto& edges = decoder::kBandEdges[static_cast<size_t>(bandLayout)];
    const int w = residual.binCount();
    const std::vector<BandShape> shapes = bandShapes(bandLayout, w);
    // (gain per bin)² for a bin power |X|²: gain = 512 · 2|X| / N.
    const double scale = std::pow(512.0 * 2.0 / (2 * w), 2);
    const int64_t firstRow = residual.firstRow();
    const int64_t lastRow = firstRow + residual.rowCount() - 1;

    std::vector<std::array<double, kEnvelopeSteps>> wanted(shapes.size());
    std::vector<double> power(static_cast<size_t>(w));
    for (int j = 0; j < kEnvelopeSteps; ++j) {
        std::fill(power.begin(), power.end(), 0.0);
        double total = 0;
        for (int d = -1; d <= 1; ++d) {
            // Step j reads rows 2j - 2, 2j and 2j + 2 from frameRow, weighted 1, 2, 1. Rows
            // outside the residual are skipped, and total sums only the weights used.
            const int64_t row = frameRow + 2 * j + 2 * d;
            if (row < firstRow || row > lastRow)
                continue;
            const double weight = d == 0 ? 2.0 : 1.0;
            const std::complex<double>* x = residual.row(row);
            for (int k = 0; k < w; ++k)
                power[static_cast<size_t>(k)] += weight * std::norm(x[k]);
            total += weight;
        }
        for (size_t i = 0; i < shapes.size(); ++i) {
            double sum = 0, weights = 0;
            for (size_t k = 0; k < shapes[i].weight.size(); ++k) {
                sum += shapes[i].weight[k] * power[static_cast<size_t>(shapes[i].first) + k];
                weights += shapes[i].weight[k];
            }
            const double gain = weights > 0 ? std::sqrt(sum / weights / total * scale) : 0.0;
            // Each doubling of gain adds 2 levels, so one level is 3 dB. For example, gain 304
            // gives level 0 and gain 608 gives level 2. A gain of 0 gives -1, which codes as
            // silence.
            const double level = gain > 0 ? 2.0 * std::log2(gain / kLevelZeroGain) : -1.0;
            const double played = std::min(std::max(level, 0.0), double{kMaxLevel});
            const int32_t offset = offsets.forBin(edges[i + 1]);
            // Example: played 10 at offset -1 codes as 11 + 1 = 12. A level that rounds below 0
            // becomes 0, meaning silent.
            wanted[i][static_cast<size_t>(j)] = level < -0.5 ? 0.0 : std::max(played - offset, 0.0) + 1.0;
        }
    }
    std::vector<EnvelopeSteps> envelopes;
    for (const auto& band : wanted)
        envelopes.push_back(simplifyEnvelope(band, kEnvelopeTolerance));
    return envelopes;
}

EnvelopeSteps simplifyEnvelope(const std::array<double, kEnvelopeSteps>& wanted, double tolerance)
{
    std::array<int, kEnvelopeSteps> rounded{};
    for (int j = 0; j < kEnvelopeSteps; ++j)
        rounded[static_cast<size_t>(j)] = static_cast<int>(std::lround(wanted[static_cast<size_t>(j)]));
    EnvelopeSteps steps{};
    // Step 0 is coded exactly as its rounded wanted value.
    int from = rounded[0];
    steps[0] = static_cast<uint8_t>(from);
    // Greedy: from step s, it tries the longest run first and shortens it until every inner step
    // interpolated between the run's ends lies within tolerance. A run of 1 has no inner steps and
    // always fits.
    for (int s = 0; s < kMaxEnvelopeRun;) {
        int run = kMaxEnvelopeRun - s;
        for (; run > 1; --run) {
            const int to = rounded[static_cast<size_t>(s + run)];
            bool fits = true;
            for (int k = 1; k < run && fits; ++k)
                fits = std::abs(interpolatedStep(from, to, k, run) - wanted[static_cast<size_t>(s + k)]) <= tolerance;
            if (fits)
                break;
        }
        const int to = rounded[static_cast<size_t>(s + run)];
        for (int k = 1; k <= run; ++k)
            steps[static_cast<size_t>(s + k)] = static_cast<uint8_t>(interpolatedStep(from, to, k, run));
        // The next run starts from this run's rounded end, so each run ends exactly on a rounded
        // wanted value.
        from = to;
        s += run;
    }
    return steps;
}

} // namespace zarrow::pack
