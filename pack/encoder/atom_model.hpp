#pragma once
// What one atom becomes in the decoded output, in floating point, for the encoder's analysis.
//
// An atom of resolution L at position pos (bin h = pos >> (4 - L)) with phase code c and gain m
// adds to `span` = 2·step - 1 consecutive rows the opposite pair +v at bin h, -v at bin h + 1,
// under the window w_k and with the row phase φ_k = 64c + ψ_k (512ths of a turn):
//   ψ_k = -256h - 128 + (k + 1)(2pos + 1)·2^(L+3).
// Each row of W bins is synthesized into N = 2W samples, so row k contributes, in 16-bit units,
//   (m·w_k / 256)·[sin(2πhn/N + φ_k) - sin(2π(h+1)n/N + φ_k)],  n = 0..N-1,
// starting W·k samples after the atom's first row: a sine-windowed tone at bin h + ½ whose
// phase steps from row to row so that the atom sounds at h + (f + ½)/step, f = pos mod step.
// With the phase as an angle θ = c·45°, the atom is m·(cos θ·U + sin θ·V) for two fixed
// waveforms U and V of the position.

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

namespace zarrow::pack {

inline constexpr int kPhaseCodes = 8;
inline constexpr int kLevelCount = 40;

// cos and sin of a phase code's angle, π/4 · c, worked out once.
struct PhaseTurn {
    double cos = 0, sin = 0;
};
const std::array<PhaseTurn, kPhaseCodes>& phaseTurns();

class AtomModel {
public:
    // streamRateShift p: W = 64 << p bins per row.
    explicit AtomModel(int streamRateShift);

    int streamRateShift() const { return p_; }
    int binCount() const { return w_; }
    static int step(int resolution) { return 1 << (4 - resolution); }
    static int span(int resolution) { return 2 * step(resolution) - 1; }
    int positions(int resolution) const { return w_ * step(resolution); } // F
    // Samples an atom reaches, from its first row: (span + 1)·W.
    int length(int resolution) const { return 2 * step(resolution) * w_; }

    // The window weight of row k, as the decoder's table holds it (4096 = 1.0), over 4096.
    double window(int resolution, int k) const { return window_[resolution][k]; }
    // ψ_k in 512ths of a turn, 0..511.
    static int rowPhase(int resolution, int position, int k)
    {
        const int h = position >> (4 - resolution);
        return (-256 * h - 128 + (k + 1) * (2 * position + 1) * (1 << (resolution + 3))) & 511;
    }
    static std::complex<double> turn512(int phase512);

    // |atom|² for gain 1 and phase code c.
    double energy(int resolution, int position, int phaseCode) const
    {
        return energies(resolution, phaseCode)[position];
    }
    // |atom|² of every position of a resolution, for one phase code.
    const double* energies(int resolution, int phaseCode) const
    {
        return &energy_[static_cast<size_t>(resolution)][static_cast<size_t>(phaseCode * positions(resolution))];
    }

    // Adds gain × the atom (phase code c) into out, which starts at the atom's first row.
    void addAtom(float* out, int resolution, int position, int phaseCode, double gain) const;

    // Gain of level x: 304, 430, 608, 860 shifted left by 2·(x div 4).
    static double levelGain(int level);

private:
    void addRows(double* u, double* v, int resolution, int position) const;

    const std::array<PhaseTurn, kPhaseCodes>& turns_ = phaseTurns();
    int p_;
    int w_;
    std::array<std::vector<double>, 5> window_;
    // cos and sin of 2π·h·i/N, per bin h (0..W-1) and sample i (0..N-1)
    std::vector<double> cosBin_, sinBin_;
    const double* cosOfBin(int h) const { return &cosBin_[static_cast<size_t>(h * 2 * w_)]; }
    const double* sinOfBin(int h) const { return &sinBin_[static_cast<size_t>(h * 2 * w_)]; }
    std::array<std::vector<double>, 5> energy_; // per resolution, by phase code, then position
};

// The model for a stream rate order, built once per process (building it takes a while).
const AtomModel& atomModel(int streamRateShift);

} // namespace zarrow::pack
