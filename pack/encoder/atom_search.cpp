#include "pack/encoder/atom_search.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "core/decoder/synthesis_paths.hpp"

namespace zarrow::pack {

namespace {

// The rows a frame's atoms reach (up to row 142) plus one on each side.
constexpr int kSpectraRows = 147;
// After an atom is taken out, the bins around it are evaluated again; further bins change
// little, and a stale value is checked again before it is used.
constexpr int kRefreshRadius = 8;
constexpr int kMaxSpan = 31;
// Candidate bins go in blocks whose largest peak is kept, for a quick choice.
constexpr int kBlockBins = 16;

// The least float not below x >= 0: for every float p, p < x exactly when p < roundUp(x).
float roundUp(double x)
{
    const auto f = static_cast<float>(x);
    return static_cast<double>(f) < x ? std::bit_cast<float>(std::bit_cast<uint32_t>(f) + 1) : f;
}

// Marks the bins from..to (within 1..bins - 2), 16 at a time: candidate[h] = peaks[h] where
// the peak is at least minPeak and reaches (is not below) the bounds of more than half of the
// bins within halfWidth of it (within 1..bins - 2), else 0. bounds[b] is read at b from
// from - halfWidth to to + halfWidth + 15 and holds +inf outside 1..bins - 2; peaks and
// candidate are read and written (unchanged) up to to + 15.
ZR_VECTOR_CLONES
void markBins(const float* peaks, const float* bounds, float* candidate, int from, int to, int bins, int halfWidth,
              float minPeak)
{
    constexpr int lanes = 16;
    using Floats [[gnu::vector_size(lanes * sizeof(float)), gnu::aligned(sizeof(float))]] = float;
    using Ints [[gnu::vector_size(lanes * sizeof(int32_t))]] = int32_t;
    const Ints lane = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int first = from; first <= to; first += lanes) {
        const Ints h = first + lane;
        const Floats peak = *reinterpret_cast<const Floats*>(peaks + first);
        Ints below = {};
        for (int o = -halfWidth; o <= halfWidth; ++o)
            below -= peak < *reinterpret_cast<const Floats*>(bounds + first + o) ? Ints{} : Ints{} - 1;
        const Ints low = h - halfWidth, high = h + halfWidth;
        const Ints count = (high < bins - 2 ? high : bins - 2) - (low > 1 ? low : 1) + 1;
        const Ints stands = (below > count / 2) & (peak >= minPeak) & (peak > 0);
        Floats& marked = *reinterpret_cast<Floats*>(candidate + first);
        marked = h <= to ? (stands ? peak : Floats{}) : marked;
    }
}

// Short atoms have fewer positions per bin than a vector has lanes: their bins are scored a
// few at a time, so that the lanes stay full.
constexpr int chunkBins(int step) { return step < 8 ? 8 / step : 1; }

// What the best phase and gain would take out at each position of Bins consecutive bins of
// Step positions: first S = Σ_k t_k·d_k, each position's sum taken in the order of k as the
// scalar complex arithmetic does, then bestContinuous of each S, so that every lane gives the
// same bits. The positions go in vectors of up to 8 lanes.
//   dRe, dIm  the real and imaginary parts of the rows' differences, row k of bin j at
//             k·stride + j from the first bin
//   tRe, tIm  per row, the turns of chunkBins(Step) bins' positions, for the first bin's parity
//   energies  per phase code, the first position's energy
// Stores the energies (0 at used positions) and each bin's peak (the most of them and 0).
template <int Step, int Bins>
[[gnu::always_inline]] inline void chunkEnergies(const double* dRe, const double* dIm, int stride, const double* tRe,
                                                 const double* tIm,
                                                 const PhaseTurn* turns, const double* const* energies,
                                                 const uint8_t* used, float* energy, float* binEnergy)
{
    constexpr int positions = Step * Bins;
    constexpr int lanes = positions < 8 ? positions : 8;
    constexpr int vectors = positions / lanes;
    constexpr int turnStride = Step * chunkBins(Step);
    using Vec [[gnu::vector_size(lanes * sizeof(double)), gnu::aligned(sizeof(double))]] = double;
    using Mask [[gnu::vector_size(lanes * sizeof(int64_t))]] = int64_t;
    Vec sRe[vectors] = {}, sIm[vectors] = {};
    for (int k = 0; k < 2 * Step - 1; ++k) {
        for (int v = 0; v < vectors; ++v) {
            double re[lanes], im[lanes];
            for (int i = 0; i < lanes; ++i) {
                const int at = k * stride + (v * lanes + i) / Step;
                re[i] = dRe[at];
                im[i] = dIm[at];
            }
            Vec dr, di;
            std::memcpy(&dr, re, sizeof dr);
            std::memcpy(&di, im, sizeof di);
            const Vec tr = *reinterpret_cast<const Vec*>(tRe + k * turnStride + v * lanes);
            const Vec ti = *reinterpret_cast<const Vec*>(tIm + k * turnStride + v * lanes);
            sRe[v] += tr * dr - ti * di;
            sIm[v] += tr * di + ti * dr;
        }
    }
    float stored[positions];
    for (int v = 0; v < vectors; ++v) {
        // Only a positive correlation counts. Codes c and c + 4 are opposite phases: at most one
        // of their correlations is positive, unless both are zero but for rounding, and then
        // far below another code's. So one quotient per pair gives the same most.
        Vec most = {};
        for (int c = 0; c < kPhaseCodes / 2; ++c) {
            const Vec corr = turns[c].cos * sIm[v] + turns[c].sin * sRe[v];
            const Vec opposite = turns[c + 4].cos * sIm[v] + turns[c + 4].sin * sRe[v];
            const Mask first = corr > 0;
            const Vec taken = first ? corr : opposite;
            const Vec e = first ? *reinterpret_cast<const Vec*>(energies[c] + v * lanes)
                                : *reinterpret_cast<const Vec*>(energies[c + 4] + v * lanes);
            const Vec quotient = taken * taken / e;
            const Vec counted = taken > 0 ? quotient : Vec{};
            most = most < counted ? counted : most;
        }
        double lane[lanes];
        std::memcpy(lane, &most, sizeof lane);
        for (int i = 0; i < lanes; ++i)
            stored[v * lanes + i] = used[v * lanes + i] ? 0.0f : static_cast<float>(lane[i]);
    }
    for (int j = 0; j < Bins; ++j) {
        float peak = 0;
        for (int f = 0; f < Step; ++f) {
            energy[j * Step + f] = stored[j * Step + f];
            peak = std::max(peak, stored[j * Step + f]);
        }
        binEnergy[j] = peak;
    }
}

// The bins [fromBin, toBin] of a group, whole chunks first.
template <int Step>
[[gnu::always_inline]] inline void scoreBinsOf(int fromBin, int toBin, const double* d, int stride,
                                               const double* const* turns,
                                               const PhaseTurn* phaseTurns, const double* const* energies,
                                               const uint8_t* used, float* energy, float* binEnergy)
{
    std::array<const double*, kPhaseCodes> at;
    for (int h = fromBin; h <= toBin;) {
        const double* dRe = d + (h - fromBin);
        const double* dIm = dRe + kMaxSpan * stride;
        const double* tRe = turns[2 * (h & 1)];
        const double* tIm = turns[2 * (h & 1) + 1];
        const int first = h * Step;
        for (int c = 0; c < kPhaseCodes; ++c)
            at[static_cast<size_t>(c)] = energies[c] + first;
        constexpr int chunk = chunkBins(Step);
        if (chunk > 1 && h + chunk - 1 <= toBin) {
            chunkEnergies<Step, chunk>(dRe, dIm, stride, tRe, tIm, phaseTurns, at.data(), used + first, energy + first, binEnergy + h);
            h += chunk;
        } else {
            chunkEnergies<Step, 1>(dRe, dIm, stride, tRe, tIm, phaseTurns, at.data(), used + first, energy + first, binEnergy + h);
            ++h;
        }
    }
}

// Scores the bins [fromBin, toBin] of a group; d holds the differences' real parts, row k
// of bin h at k·stride + h - fromBin, then as many imaginary parts; turns the turns' real and imaginary parts for an even and an odd first bin, energies
// those of the group's first position, and binEnergy takes the peaks.
ZR_VECTOR_CLONES
void scoreBins(int step, int fromBin, int toBin, const double* d, int stride, const double* const* turns,
               const PhaseTurn* phaseTurns, const double* const* energies, const uint8_t* used, float* energy,
               float* binEnergy)
{
    switch (step) {
    case 16: scoreBinsOf<16>(fromBin, toBin, d, stride, turns, phaseTurns, energies, used, energy, binEnergy); break;
    case 8: scoreBinsOf<8>(fromBin, toBin, d, stride, turns, phaseTurns, energies, used, energy, binEnergy); break;
    case 4: scoreBinsOf<4>(fromBin, toBin, d, stride, turns, phaseTurns, energies, used, energy, binEnergy); break;
    case 2: scoreBinsOf<2>(fromBin, toBin, d, stride, turns, phaseTurns, energies, used, energy, binEnergy); break;
    default: scoreBinsOf<1>(fromBin, toBin, d, stride, turns, phaseTurns, energies, used, energy, binEnergy); break;
    }
}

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
