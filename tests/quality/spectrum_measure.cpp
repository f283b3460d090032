/*
 * Measures the spectra the quality tool compares. Every measurement starts from
 * windowedAmplitudes, which cuts a signal into Blackman-Harris windows at a hop of a quarter
 * window and turns each FFT into per-bin sine amplitudes. averageSpectrum takes the RMS of those
 * frames per bin, and strongestPartials and strongestOther read peaks and leftovers from such an
 * average. logSpectralDistance compares two signals frame by frame instead of averaging. Levels
 * pass through toDb, where 32768 is 0 dB.
 */
#include "spectrum_measure.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <fftw3.h>
#include <numbers>

namespace zarrow::quality {

namespace {

// The window is taken over one period of n points, so w[0] is its minimum, 0.35875 - 0.48829 +
// 0.14128 - 0.01168 = 0.00006, and w[n/2] is exactly 1.
std::vector<double> blackmanHarris(int n)
{
    std::vector<double> w(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = 2 * std::numbers::pi * i / n;
        w[static_cast<size_t>(i)] = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    }
    return w;
}

// Power spectra of the windows, each scaled so that a sine of amplitude A shows A at its bin.
std::vector<std::vector<double>> windowedAmplitudes(std::span<const double> samples, int fftSize)
{
    const std::vector<double> window = blackmanHarris(fftSize);
    double windowSum = 0;
    for (double v : window)
        windowSum += v;
    std::vector<double> in(static_cast<size_t>(fftSize));
    std::vector<std::complex<double>> out(static_cast<size_t>(fftSize / 2 + 1));
    // One plan is made on the in and out buffers and reused for every frame, which is why each
    // window is copied into in before fftw_execute.
    fftw_plan plan = fftw_plan_dft_r2c_1d(fftSize, in.data(), reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
    std::vector<std::vector<double>> frames;
    // Only windows that fit whole are taken, so a signal shorter than fftSize gives no frames at
    // all.
    for (size_t start = 0; start + static_cast<size_t>(fftSize) <= samples.size(); start += static_cast<size_t>(fftSize / 4)) {
        for (int i = 0; i < fftSize; ++i)
            in[static_cast<size_t>(i)] = samples[start + static_cast<size_t>(i)] * window[static_cast<size_t>(i)];
        fftw_execute(plan);
        std::vector<double> amplitude(out.size());
        // A sine of amplitude A centred on bin k gives |X[k]| = A / 2 times the window sum, so
        // 2|X| divided by that sum gives back A.
        for (size_t k = 0; k < out.size(); ++k)
            amplitude[k] = 2 * std::abs(out[k]) / windowSum;
        frames.push_back(std::move(amplitude));
    }
    fftw_destroy_plan(plan);
    return frames;
}

} // namespace

// 32768 gives 0 dB and 3276.8 gives -20 dB; zero is clamped to 1e-9, about -270 dB, so silence
// never reaches log10(0).
double toDb(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-9) / 32768.0); }

Spectrum averageSpectrum(std::span<const double> samples, double sampleRate, int fftSize)
{
    Spectrum spectrum{sampleRate, fftSize, std::vector<double>(static_cast<size_t>(fftSize / 2 + 1), 0.0)};
    const auto frames = windowedAmplitudes(samples, fftSize);
    for (const auto& frame : frames)
        for (size_t k = 0; k < frame.size(); ++k)
            spectrum.amplitude[k] += frame[k] * frame[k];
    // Per-bin RMS over frames; with no frames every bin stays 0.
    for (double& a : spectrum.amplitude)
        a = frames.empty() ? 0.0 : std::sqrt(a / static_cast<double>(frames.size()));
    return spectrum;
}

std::vector<Partial> strongestPartials(const Spectrum& spectrum, int count, double minSeparationHz)
{
    const auto& a = spectrum.amplitude;
    std::vector<size_t> peaks;
    // A peak must rise strictly from its left and not fall to its right, so a flat top of equal
    // bins counts once, at its leftmost bin; the end bins never count.
    for (size_t k = 1; k + 1 < a.size(); ++k)
        if (a[k] > a[k - 1] && a[k] >= a[k + 1])
            peaks.push_back(k);
    std::sort(peaks.begin(), peaks.end(), [&](size_t x, size_t y) { return a[x] > a[y]; });
    std::vector<Partial> partials;
    for (size_t k : peaks) {
        // The count is checked before each peak, so a count of 0 returns nothing.
        if (static_cast<int>(partials.size()) == count)
            break;
        // Parabola through the dB values of the peak and its neighbours.
        const double l = toDb(a[k - 1]), c = toDb(a[k]), r = toDb(a[k + 1]);
        const double denominator = l - 2 * c + r;
        // Example: l = -10, c = -4, r = -6 dB give a denominator of -8 and an offset of 0.25 bins,
        // and a level of -4 - 0.25 * (-4) * 0.25 = -3.75 dB.
        const double offset = denominator != 0 ? 0.5 * (l - r) / denominator : 0.0;
        const Partial p{(static_cast<double>(k) + offset) * spectrum.binHz(), c - 0.25 * (l - r) * offset};
        // A peak closer than minSeparationHz to a stronger one already kept is dropped and does
        // not count toward count.
        const bool apart = std::all_of(partials.begin(), partials.end(), [&](const Partial& q) {
            return std::abs(q.frequency - p.frequency) >= minSeparationHz;
        });
        if (apart)
            partials.push_back(p);
    }
    return partials;
}

double strongestOther(const Spectrum& spectrum, std::span<const Partial> partials, double excludeHz)
{
    double strongest = 0;
    // Starts at bin 1, leaving out DC. If every bin is excluded, strongest stays 0 and the result
    // is the toDb floor of about -270 dB.
    for (size_t k = 1; k < spectrum.amplitude.size(); ++k) {
        const double f = static_cast<double>(k) * spectrum.binHz();
        const bool near = std::any_of(partials.begin(), partials.end(),
                                      [&](const Partial& p) { return std::abs(p.frequency - f) <= excludeHz; });
        if (!near)
            strongest = std::max(strongest, spectrum.amplitude[k]);
    }
    return toDb(strongest);
}

double logSpectralDistance(std::span<const double> reference, std::span<const double> test, double sampleRate,
                           int fftSize, double fromHz, double toHz, double floorDb)
{
    // Both signals are cut to the shorter length, so a and b have the same number of frames and
    // a[i] and b[i] cover the same samples.
    const size_t length = std::min(reference.size(), test.size());
    const auto a = windowedAmplitudes(reference.first(length), fftSize);
    const auto b = windowedAmplitudes(test.first(length), fftSize);
    double loudest = 0;
    for (const auto& frame : a)
        loudest = std::max(loudest, *std::max_element(frame.begin(), frame.end()));
    // With the default 60 dB, the floor is the loudest reference amplitude divided by 1000.
    const double floor = loudest * std::pow(10.0, -floorDb / 20);
    // Example: at 44100 Hz with fftSize 1024, 50 Hz to 10000 Hz gives from = ceil(1.16) = 2 and to
    // = floor(232.2) = 232, so 231 bins.
    const auto from = static_cast<size_t>(std::ceil(fromHz * fftSize / sampleRate));
    const auto to = std::min(static_cast<size_t>(toHz * fftSize / sampleRate), static_cast<size_t>(fftSize / 2));
    double sum = 0;
    int frames = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        double squared = 0;
        for (size_t k = from; k <= to; ++k) {
            const double d = 20 * std::log10(std::max(a[i][k], floor) / std::max(b[i][k], floor));
            squared += d * d;
        }
        // Each frame adds the RMS of its dB differences, and the result is the mean of these.
        sum += std::sqrt(squared / static_cast<double>(to - from + 1));
        ++frames;
    }
    return frames ? sum / frames : 0.0;
}

} // namespace zarrow::quality
