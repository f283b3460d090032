#include "pack/encoder/atom_search.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "pack/encoder/position_scores.hpp"

namespace zarrow::pack {

namespace {

// The rows a frame's atoms reach (up to row 142) plus one on each side.
constexpr int kSpectraRows = 147;
// After an atom is taken out, the bins around it are evaluated again; further bins change
// little, and a stale value is checked again before it is used.
constexpr int kRefreshRadius = 8;
// Candidate bins go in blocks whose largest peak is kept, for a quick choice.
constexpr int kBlockBins = 16;

} // namespace

AtomSearch::AtomSearch(const AtomModel& model, const AtomSearchTuning& tuning)
    : model_(model), tuning_(tuning), spectra_(model.binCount())
{
    for (int i = 0; i < 512; ++i)
        turn_[static_cast<size_t>(i)] = AtomModel::turn512(i);
    // ψ_k depends on the bin only through its parity (a half turn on odd rows of odd bins).
    for (int l = 0; l < kResolutionCount; ++l) {
        const int step = AtomModel::step(l);
        const int span = AtomModel::span(l);
        for (int parity = 0; parity < 2; ++parity) {
            for (int k = 0; k < span; ++k) {
                for (int i = 0; i < step * chunkBins(step); ++i) {
                    const int position = (2 + parity) * step + i;
                    const std::complex<double> t = turn_[static_cast<size_t>(AtomModel::rowPhase(l, position, k))];
                    turnRe_[static_cast<size_t>(l)].push_back(t.real());
                    turnIm_[static_cast<size_t>(l)].push_back(t.imag());
                }
            }
        }
    }
    for (int l = 0; l < kResolutionCount; ++l) {
        for (int g = 0; g < (1 << (l + 3)); ++g) {
            Group group;
            group.resolution = l;
            group.group = g;
            group.energy.assign(static_cast<size_t>(model.positions(l)), 0.0f);
            group.used.assign(static_cast<size_t>(model.positions(l)), 0);
            // Read 16 at a time from bin 1 on, and halfWidth bins around.
            group.binEnergy.assign(static_cast<size_t>(model.binCount() + 16), 0.0f);
            group.floorBound.assign(static_cast<size_t>(model.binCount() + 16 + 2 * tuning.floorHalfWidth),
                                    std::numeric_limits<float>::infinity());
            group.candidate.assign(static_cast<size_t>(model.binCount() + 16), 0.0f);
            group.blockMost.assign(static_cast<size_t>(model.binCount() / kBlockBins), 0.0f);
            groups_.push_back(std::move(group));
        }
    }
}

std::complex<double> AtomSearch::correlation(const Group& g, int position) const
{
    const int l = g.resolution;
    const int h = position >> (4 - l);
    std::complex<double> s = 0;
    for (int k = 0; k < AtomModel::span(l); ++k) {
        const std::complex<double>* x = spectra_.row(firstRow(g) + k);
        const std::complex<double> d = std::conj(x[h]) - std::conj(x[h + 1]);
        s += model_.window(l, k) / 256.0 * turn_[static_cast<size_t>(AtomModel::rowPhase(l, position, k))] * d;
    }
    return s;
}

// With phase θ the correlation is cos θ·Im S + sin θ·Re S; the best gain takes out C²/|atom|².
double AtomSearch::bestContinuous(int resolution, int position, std::complex<double> s) const
{
    double best = 0;
    for (int c = 0; c < kPhaseCodes; ++c) {
        const PhaseTurn turn = turns_[static_cast<size_t>(c)];
        const double corr = turn.cos * s.imag() + turn.sin * s.real();
        if (corr > 0)
            best = std::max(best, corr * corr / model_.energy(resolution, position, c));
    }
    return best;
}

AtomSearch::Choice AtomSearch::quantize(int resolution, int position, std::complex<double> s) const
{
    Choice best;
    for (int c = 0; c < kPhaseCodes; ++c) {
        const PhaseTurn turn = turns_[static_cast<size_t>(c)];
        const double corr = turn.cos * s.imag() + turn.sin * s.real();
        if (corr <= 0)
            continue;
        const double e = model_.energy(resolution, position, c);
        for (int level = 0; level < kLevelCount; ++level) {
            const double m = AtomModel::levelGain(level);
            const double taken = 2 * m * corr - m * m * e;
            if (taken > best.energy)
                best = {c, level, m, taken};
            if (m * e > corr) // past the best gain: larger levels take out less
                break;
        }
    }
    return best;
}

void AtomSearch::evaluateBins(Group& g, int fromBin, int toBin)
{
    const int l = g.resolution;
    const int step = AtomModel::step(l);
    const int span = AtomModel::span(l);
    const int from = std::max(1, fromBin);
    const int to = std::min(model_.binCount() - 2, toBin);
    if (from > to)
        return;
    // d_k = (w_k / 256)·(conj X_k(h) - conj X_k(h + 1)) per bin, read along each row.
    const int stride = to - from + 1;
    differences_.resize(static_cast<size_t>(2 * kMaxSpan * stride));
    for (int k = 0; k < span; ++k) {
        const std::complex<double>* x = spectra_.row(firstRow(g) + k);
        const double weight = model_.window(l, k) / 256.0;
        double* re = &differences_[static_cast<size_t>(k * stride)];
        double* im = re + kMaxSpan * stride;
        for (int h = from; h <= to; ++h) {
            const std::complex<double> dk = (std::conj(x[h]) - std::conj(x[h + 1])) * weight;
            re[h - from] = dk.real();
            im[h - from] = dk.imag();
        }
    }
    const auto odd = static_cast<size_t>(span * step * chunkBins(step));
    const std::vector<double>& re = turnRe_[static_cast<size_t>(l)];
    const std::vector<double>& im = turnIm_[static_cast<size_t>(l)];
    const std::array<const double*, 4> turns = {&re[0], &im[0], &re[odd], &im[odd]};
    std::array<const double*, kPhaseCodes> energies;
    for (int c = 0; c < kPhaseCodes; ++c)
        energies[static_cast<size_t>(c)] = model_.energies(l, c);
    scoreBins(step, from, to, differences_.data(), stride, turns.data(), turns_.data(), energies.data(), g.used.data(),
              g.energy.data(), g.binEnergy.data());
    markCandidates(g, from, to);
}

void AtomSearch::refreshBin(Group& g, int bin)
{
    const int step = AtomModel::step(g.resolution);
    const float* energy = &g.energy[static_cast<size_t>(bin * step)];
    g.binEnergy[static_cast<size_t>(bin)] = std::max(0.0f, *std::max_element(energy, energy + step));
}

// A bin is a candidate when its peak is worth an atom and stands above the median of the bins
// around it. Peaks change only in [fromBin, toBin], so only the bins whose surroundings reach
// there are marked again.
void AtomSearch::markCandidates(Group& g, int fromBin, int toBin)
{
    const int bins = model_.binCount();
    const int half = tuning_.floorHalfWidth;
    float* bounds = &g.floorBound[static_cast<size_t>(half)]; // bounds[b] for bin b
    for (int b = std::max(1, fromBin); b <= std::min(bins - 2, toBin); ++b)
        bounds[b] = roundUp(tuning_.peakOverFloor * g.binEnergy[static_cast<size_t>(b)]);
    // The peak stands out unless peak < peakOverFloor · median of the bins around it. The test
    // only grows truer with the value tested, so it holds for the median (the element of rank
    // count / 2) exactly when at most count / 2 of the bins fail it: counted instead of sorted.
    const int from = std::max(1, fromBin - half);
    const int to = std::min(bins - 2, toBin + half);
    markBins(g.binEnergy.data(), bounds, g.candidate.data(), from, to, bins, half,
             roundUp(tuning_.minEnergyPerSample * model_.length(g.resolution)));
    for (int b = from / kBlockBins; b <= to / kBlockBins; ++b) {
        const auto first = g.candidate.begin() + b * kBlockBins;
        g.blockMost[static_cast<size_t>(b)] = *std::max_element(first, first + kBlockBins);
    }
}

// The best position of the candidate bins: the first position of the first bin with the
// largest peak.
void AtomSearch::chooseBest(Group& g)
{
    const int step = AtomModel::step(g.resolution);
    const int bins = model_.binCount();
    // The first block with the largest peak holds the first bin with it.
    float most = 0;
    int bestBlock = -1;
    for (int b = 0; b < bins / kBlockBins; ++b) {
        if (g.blockMost[static_cast<size_t>(b)] > most) {
            most = g.blockMost[static_cast<size_t>(b)];
            bestBlock = b;
        }
    }
    g.bestPosition = -1;
    g.bestEnergy = 0;
    if (bestBlock < 0)
        return;
    int bestBin = bestBlock * kBlockBins;
    while (g.candidate[static_cast<size_t>(bestBin)] != most)
        ++bestBin;
    for (int pos = bestBin * step; pos < (bestBin + 1) * step; ++pos) {
        if (g.energy[static_cast<size_t>(pos)] > g.bestEnergy) {
            g.bestEnergy = g.energy[static_cast<size_t>(pos)];
            g.bestPosition = pos;
        }
    }
}

std::array<std::vector<Atom>, kResolutionCount> AtomSearch::run(std::vector<float>& residual, int64_t frameRow,
                                                                const LevelOffsets& offsets)
{
    frameRow_ = frameRow;
    const int w = model_.binCount();
    spectra_.reset(residual, frameRow - 1, kSpectraRows);
    for (Group& g : groups_) {
        std::fill(g.used.begin(), g.used.end(), 0);
        evaluateBins(g, 1, w - 2);
        chooseBest(g);
    }

    std::array<std::vector<Atom>, kResolutionCount> atoms;
    int count = 0;
    double loudest = 0; // energy per sample of the loudest atom taken
    while (count < tuning_.maxAtomsPerFrame) {
        Group* best = nullptr;
        for (Group& g : groups_)
            if (g.bestPosition >= 0 && (!best || g.bestEnergy > best->bestEnergy))
                best = &g;
        if (!best)
            break;
        const int l = best->resolution;
        const int pos = best->bestPosition;
        // The stored energy may be stale; the rounded choice is made from the fresh residual.
        const std::complex<double> s = correlation(*best, pos);
        const Choice choice = quantize(l, pos, s);
        const double fresh = bestContinuous(l, pos, s);
        const double perSample = choice.energy / model_.length(l);
        if (perSample < loudest * tuning_.minRelativeEnergy)
            break; // candidates come largest first: what is left takes out less still
        loudest = std::max(loudest, perSample);
        const bool tooSmall = perSample < tuning_.minEnergyPerSample;
        if (tooSmall || fresh < 0.5 * best->bestEnergy) {
            best->energy[static_cast<size_t>(pos)] = tooSmall ? 0.0f : static_cast<float>(fresh);
            refreshBin(*best, pos / AtomModel::step(l));
            markCandidates(*best, pos / AtomModel::step(l), pos / AtomModel::step(l));
            chooseBest(*best);
            continue;
        }

        const int bin = pos >> (4 - l);
        const int32_t levelClass = LevelOffsets::codeFor(choice.level, offsets.forBin(bin));
        atoms[static_cast<size_t>(l)].push_back({best->group, pos, levelClass, choice.phaseCode});
        ++count;
        best->used[static_cast<size_t>(pos)] = 1;
        best->energy[static_cast<size_t>(pos)] = 0;
        refreshBin(*best, bin);
        markCandidates(*best, bin, bin);
        const int64_t first = firstRow(*best);
        const int64_t last = first + AtomModel::span(l) - 1;
        model_.addAtom(&residual[static_cast<size_t>(first * w)], l, pos, choice.phaseCode, -choice.gain);
        spectra_.update(residual, first - 1, last + 1);

        for (Group& g : groups_) {
            const int64_t gFirst = firstRow(g);
            const int64_t gLast = gFirst + AtomModel::span(g.resolution) - 1;
            if (gLast < first - 1 || gFirst > last + 1)
                continue;
            evaluateBins(g, bin - kRefreshRadius, bin + 1 + kRefreshRadius);
            chooseBest(g);
        }
    }
    return atoms;
}

} // namespace zarrow::pack
