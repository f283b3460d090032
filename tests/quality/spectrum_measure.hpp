#pragma once
// Spectral measurements for judging the codec: averaged spectra, the level and frequency of the
// main partials, the strongest component besides them, and the log-spectral distance.
// Levels are in dB relative to a full-scale sine (amplitude 32768).

#include <span>
#include <vector>

namespace zarrow::quality {

struct Spectrum {
    double sampleRate = 0;
    int fftSize = 0;
    std::vector<double> amplitude; // per bin: the amplitude of a sine centred on it (16-bit units)
    double binHz() const { return sampleRate / fftSize; }
};

// Averaged over windows of fftSize samples (4-term Blackman-Harris, hop fftSize / 4).
Spectrum averageSpectrum(std::span<const double> samples, double sampleRate, int fftSize);

struct Partial {
    double frequency = 0; // Hz, interpolated between bins
    double levelDb = 0;   // re full scale
};

// The `count` strongest peaks, at least minSeparationHz apart, strongest first.
std::vector<Partial> strongestPartials(const Spectrum& spectrum, int count, double minSeparationHz);

// The strongest bin farther than excludeHz from every partial given, in dB re full scale.
double strongestOther(const Spectrum& spectrum, std::span<const Partial> partials, double excludeHz);

// Mean over windows of the RMS difference in dB between the two signals' spectra, over the
// bins from fromHz to toHz; bin powers are floored at floorDb below the loudest bin of the
// reference so that silence against near-silence does not count.
double logSpectralDistance(std::span<const double> reference, std::span<const double> test, double sampleRate,
                           int fftSize, double fromHz, double toHz, double floorDb = 60.0);

double toDb(double amplitude);

} // namespace zarrow::quality
