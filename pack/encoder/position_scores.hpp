#pragma once
// The vector loops of the atom search: what an atom would take out at each position of a run
// of bins, and which bins stand out of the bins around them. Every lane computes what the
// scalar arithmetic does, in the same order and without fused multiply-adds, so that the
// results do not depend on the vector width the processor offers.

#include <bit>
#include <cstdint>

#include "pack/encoder/atom_model.hpp"

namespace zarrow::pack {

inline constexpr int kMaxSpan = 31; // rows of the longest atom

// Short atoms have fewer positions per bin than a vector has lanes: their bins are scored a
// few at a time, so that the lanes stay full.
constexpr int chunkBins(int step) { return step < 8 ? 8 / step : 1; }

// The least float not below x >= 0: for every float p, p < x exactly when p < roundUp(x).
inline float roundUp(double x)
{
    const auto f = static_cast<float>(x);
    return static_cast<double>(f) < x ? std::bit_cast<float>(std::bit_cast<uint32_t>(f) + 1) : f;
}

// Scores the bins fromBin..toBin of a group of atoms of `step` positions per bin: for each
// position, the energy the best phase and gain would take out (bestContinuous of its
// correlation S = Σ_k t_k·d_k), 0 at used positions, and each bin's peak, the most of its
// positions' energies and 0.
//   d         the rows' differences d_k: real parts, row k of bin h at k·stride + h - fromBin,
//             then as many imaginary parts
//   turns     real and imaginary parts of the turns t_k for an even first bin, then for an odd
//             one; per row k, chunkBins(step) bins' positions
//   energies  per phase code, the energy of the group's position 0
//   used, energy  per position of the group; binEnergy per bin
void scoreBins(int step, int fromBin, int toBin, const double* d, int stride, const double* const* turns,
               const PhaseTurn* phaseTurns, const double* const* energies, const uint8_t* used, float* energy,
               float* binEnergy);

// Marks the bins from..to (within 1..bins - 2), 16 at a time: candidate[h] = peaks[h] where
// the peak is at least minPeak and reaches (is not below) the bounds of more than half of the
// bins within halfWidth of it (within 1..bins - 2), else 0. bounds[b] is read at b from
// from - halfWidth to to + halfWidth + 15 and holds +inf outside 1..bins - 2; peaks and
// candidate are read and written (unchanged) up to to + 15.
void markBins(const float* peaks, const float* bounds, float* candidate, int from, int to, int bins, int halfWidth,
              float minPeak);

} // namespace zarrow::pack
