#pragma once
// The tonal part of a frame: a matching pursuit over the atoms of all five resolutions.
//
// For every group of every resolution the search keeps, per position, the energy an atom there
// would take out of the residual, computed exactly from the residual's row spectra: an atom is
// m·(cos θ·U + sin θ·V), so its correlation with the residual is Im(e^(iθ)·S) with
//   S = Σ_k (w_k / 256)·e^(iψ_k)·(conj X_k(h) - conj X_k(h + 1)),
// X_k being the spectrum of the atom's row k. The atom that takes out the most energy, with its
// phase and level rounded to the codes, is subtracted from the residual, the rows it touched
// are transformed again, and the search goes on until no atom stands far enough above the
// residual around it (the rest is left to the noise layer) or the frame's budget is spent.

#include <array>
#include <cstdint>
#include <vector>

#include "pack/encoder/atom_model.hpp"
#include "pack/encoder/level_offsets.hpp"
#include "pack/encoder/row_spectra.hpp"
#include "pack/stream/atom_list.hpp"

namespace zarrow::pack {

struct AtomSearchTuning {
    // Energy an atom must take out, relative to the median over the bins around it: the atom
    // has to stand out of the residual as a partial does out of noise.
    double peakOverFloor = 10.0;
    int floorHalfWidth = 6; // bins on each side of the median
    // Smallest energy worth an atom, per sample of its length (16-bit units squared).
    double minEnergyPerSample = 0.5;
    // Nor an atom this far below the frame's loudest atom (energy per sample of its length):
    // 1e-5 is 50 dB, well under what the loudest partial masks.
    double minRelativeEnergy = 1e-5;
    int maxAtomsPerFrame = 1200;
};

class AtomSearch {
public:
    AtomSearch(const AtomModel& model, const AtomSearchTuning& tuning);

    // Finds the atoms of the frame whose first row is frameRow (rows counted over the whole
    // signal) and subtracts them from residual, which must reach 146 rows past the frame
    // start. Afterwards spectra() holds the residual's rows from frameRow - 1 on.
    // The atoms' level classes are coded so that they play at the chosen levels under offsets.
    std::array<std::vector<Atom>, kResolutionCount> run(std::vector<float>& residual, int64_t frameRow,
                                                        const LevelOffsets& offsets);

    const RowSpectra& spectra() const { return spectra_; }

private:
    struct Group {
        int resolution = 0;
        int group = 0;
        std::vector<float> energy; // per position: what the best phase and gain would take out
        std::vector<uint8_t> used;
        std::vector<float> binEnergy; // per bin: the most of its positions' energies (at least 0)
        // per bin: peakOverFloor · binEnergy rounded up to a float, so that a peak below that
        // is exactly a peak below the product
        std::vector<float> floorBound;
        std::vector<float> candidate; // per bin: its binEnergy where that stands out, else 0
        std::vector<float> blockMost; // the most of candidate per block of bins
        int bestPosition = -1;
        double bestEnergy = 0;
    };
    struct Choice {
        int phaseCode = 0;
        int level = 0; // as played
        double gain = 0;
        double energy = 0; // taken out with the rounded phase and level
    };

    std::complex<double> correlation(const Group& g, int position) const;
    double bestContinuous(int resolution, int position, std::complex<double> s) const;
    Choice quantize(int resolution, int position, std::complex<double> s) const;
    void evaluateBins(Group& g, int fromBin, int toBin);
    void chooseBest(Group& g);
    void refreshBin(Group& g, int bin);
    void markCandidates(Group& g, int fromBin, int toBin);
    int64_t firstRow(const Group& g) const { return frameRow_ + int64_t{g.group} * AtomModel::step(g.resolution); }

    const AtomModel& model_;
    AtomSearchTuning tuning_;
    RowSpectra spectra_;
    std::array<std::complex<double>, 512> turn_{};
    // turn_ at ψ_k per resolution, parity of the first bin, row k and position (fastest) in
    // as many bins as are scored at once.
    std::array<std::vector<double>, kResolutionCount> turnRe_, turnIm_;
    std::vector<double> differences_; // evaluateBins' d_k per bin
    const std::array<PhaseTurn, kPhaseCodes>& turns_ = phaseTurns();
    std::vector<Group> groups_;
    int64_t frameRow_ = 0;
};

} // namespace zarrow::pack
