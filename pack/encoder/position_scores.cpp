#include "pack/encoder/position_scores.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/decoder/synthesis_paths.hpp"

namespace zarrow::pack {

namespace {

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
                                                 const double* tIm, const PhaseTurn* turns,
                                                 const double* const* energies, const uint8_t* used, float* energy,
                                                 float* binEnergy)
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
                                               const double* const* turns, const PhaseTurn* phaseTurns,
                                               const double* const* energies, const uint8_t* used, float* energy,
                                               float* binEnergy)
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
            chunkEnergies<Step, chunk>(dRe, dIm, stride, tRe, tIm, phaseTurns, at.data(), used + first,
                                       energy + first, binEnergy + h);
            h += chunk;
        } else {
            chunkEnergies<Step, 1>(dRe, dIm, stride, tRe, tIm, phaseTurns, at.data(), used + first, energy + first,
                                   binEnergy + h);
            ++h;
        }
    }
}

} // namespace

ZR_VECTOR_CLONES
void markBins(const float* peaks, const float* bounds, float* candidate, int from, int to, int bins, int halfWidth,
              float minPeak)
{
    runVectorLoop([=]() ZR_VECTOR_LOOP {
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
    });
}

ZR_VECTOR_CLONES
void scoreBins(int step, int fromBin, int toBin, const double* d, int stride, const double* const* turns,
               const PhaseTurn* phaseTurns, const double* const* energies, const uint8_t* used, float* energy,
               float* binEnergy)
{
    runVectorLoop([=]() ZR_VECTOR_LOOP {
        switch (step) {
        case 16: scoreBinsOf<16>(fromBin, toBin, d, stride, turns, phaseTurns, energies, used, energy, binEnergy); break;
        case 8: scoreBinsOf<8>(fromBin, toBin, d, stride, turns, phaseTurns, energies, used, energy, binEnergy); break;
        case 4: scoreBinsOf<4>(fromBin, toBin, d, stride, turns, phaseTurns, energies, used, energy, binEnergy); break;
        case 2: scoreBinsOf<2>(fromBin, toBin, d, stride, turns, phaseTurns, energies, used, energy, binEnergy); break;
        default: scoreBinsOf<1>(fromBin, toBin, d, stride, turns, phaseTurns, energies, used, energy, binEnergy); break;
        }
    });
}

} // namespace zarrow::pack
