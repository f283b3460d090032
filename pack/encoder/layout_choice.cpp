/*
 * Scores how closely each of the five band layouts' triangular envelopes follows the sound's
 * short-time spectra, then picks the highest-numbered layout whose error stays near the best.
 * layoutFitErrors looks at every eighth row. For each one it sums three neighbouring rows' bin
 * powers, averages them across neighbouring bins and skips rows that are too quiet. It then fits
 * one gain per band and adds up the squared dB gap at every loud enough bin. chooseBandLayout
 * turns those errors into a layout number.
 */
#include "pack/encoder/layout_choice.hpp"

#include <algorithm>
#include <cmath>

#include "core/decoder/tables.hpp"
#include "pack/encoder/noise_envelope.hpp"
#include "pack/encoder/row_spectra.hpp"

namespace zarrow::pack {

namespace {

constexpr int kLayouts = 5;
constexpr double kAllowedExtraError = 1.0; // dB
constexpr int kRowStride = 8;              // rows between the spectra looked at
constexpr double kFloorBelowPeak = 1e-6;   // bins 60 dB below a row's loudest are left out
constexpr double kSilence = 1.0;           // rows whose loudest bin is below 1 (16-bit units) are left out

} // namespace

std::vector<double> layoutFitErrors(const std::vector<std::vector<float>>& channels, int binCount)
{
    std::vector<double> squared(kLayouts, 0.0);
    // Only layout 0 increments this, but every layout adds its gaps over the same bins because the
    // skip test does not depend on m. One count therefore divides all five sums.
    int64_t counted = 0;
    RowSpectra spectra(binCount);
    std::vector<std::vector<BandShape>> shapes;
    for (int m = 0; m < kLayouts; ++m)
        shapes.push_back(bandShapes(m, binCount));
    std::vector<double> power(static_cast<size_t>(binCount)), smooth(static_cast<size_t>(binCount));
    std::vector<double> envelope(static_cast<size_t>(binCount));

    for (const std::vector<float>& signal : channels) {
        // Any partial row at the end of the signal is dropped.
        const int64_t rows = static_cast<int64_t>(signal.size()) / binCount;
        // Starting at 1 and stopping before the last row ensures rows r - 1 and r + 1 exist. For
        // example, with rows = 20 the rows looked at are 1, 9 and 17.
        for (int64_t r = 1; r + 1 < rows; r += kRowStride) {
            // Computes the spectra of rows r - 1, r and r + 1 only.
            spectra.reset(signal, r - 1, 3);
            for (int k = 0; k < binCount; ++k) {
                power[static_cast<size_t>(k)] = 0;
                for (int d = -1; d <= 1; ++d)
                    power[static_cast<size_t>(k)] += std::norm(spectra.row(r + d)[k]);
            }
            for (int k = 0; k < binCount; ++k) {
                // The start is clamped to 1 so the DC bin never enters an average. Bin 0 itself
                // takes power[1], and the top bin averages only two bins.
                const int from = std::max(1, k - 1), to = std::min(binCount - 1, k + 1);
                double sum = 0;
                for (int i = from; i <= to; ++i)
                    sum += power[static_cast<size_t>(i)];
                smooth[static_cast<size_t>(k)] = sum / (to - from + 1);
            }
            // The loudest smoothed bin, leaving out bin 0.
            const double peak = *std::max_element(smooth.begin() + 1, smooth.end());
            // Amplitude² of a bin: |X|² / W², here summed over three rows.
            if (peak / 3.0 / (double{1.0} * binCount * binCount) < kSilence * kSilence)
                continue;
            for (int m = 0; m < kLayouts; ++m) {
                std::fill(envelope.begin(), envelope.end(), 0.0);
                for (const BandShape& shape : shapes[static_cast<size_t>(m)]) {
                    double sum = 0, weights = 0;
                    for (size_t k = 0; k < shape.weight.size(); ++k) {
                        sum += shape.weight[k] * smooth[static_cast<size_t>(shape.first) + k];
                        weights += shape.weight[k];
                    }
                    // The band's gain is the square root of its shape-weighted mean power.
                    // Overlapping triangles then add their gain·weight/256 into the bins they
                    // share.
                    const double gain = weights > 0 ? std::sqrt(sum / weights) : 0.0;
                    for (size_t k = 0; k < shape.weight.size(); ++k)
                        envelope[static_cast<size_t>(shape.first) + k] += gain * shape.weight[k] / 256.0;
                }
                for (int k = 1; k < binCount; ++k) {
                    const double p = smooth[static_cast<size_t>(k)];
                    if (p < peak * kFloorBelowPeak)
                        continue;
                    // Bins that no band covers would have an envelope of 0; this floor keeps the
                    // logarithm finite there.
                    const double e = std::max(envelope[static_cast<size_t>(k)], 1e-9);
                    // e² / p is the ratio of envelope power to measured power, so this is the gap
                    // in dB.
                    const double db = 10.0 * std::log10(e * e / p);
                    squared[static_cast<size_t>(m)] += db * db;
                    if (m == 0)
                        ++counted;
                }
            }
        }
    }
    std::vector<double> errors(kLayouts, 0.0);
    for (int m = 0; m < kLayouts; ++m)
        errors[static_cast<size_t>(m)] = counted ? std::sqrt(squared[static_cast<size_t>(m)] / static_cast<double>(counted)) : 0.0;
    return errors;
}

// Example: errors {2.0, 2.3, 2.9, 3.1, 4.5} give best = 2.0 and a limit of 3.0. Layouts 4 and 3
// fail the test and layout 2 is returned.
int chooseBandLayout(const std::vector<std::vector<float>>& channels, int binCount)
{
    const std::vector<double> errors = layoutFitErrors(channels, binCount);
    const double best = *std::min_element(errors.begin(), errors.end());
    // Layout 4 has the fewest bands, layout 0 the most.
    for (int m = kLayouts - 1; m >= 0; --m)
        if (errors[static_cast<size_t>(m)] <= best + kAllowedExtraError)
            return m;
    return 0;
}

} // namespace zarrow::pack
