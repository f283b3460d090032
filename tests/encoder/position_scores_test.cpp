#include "pack/encoder/position_scores.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "pack/stream/atom_list.hpp"

namespace zarrow::pack {
namespace {

// The definition the vector loops must reproduce bit for bit: S as a sum of complex products
// in the order of the rows, then the most that any phase code with a positive correlation
// takes out, corr² / energy.
float plainEnergy(const AtomModel& model, int resolution, int position, const std::vector<std::complex<double>>& d)
{
    std::complex<double> s = 0;
    for (int k = 0; k < AtomModel::span(resolution); ++k)
        s += AtomModel::turn512(AtomModel::rowPhase(resolution, position, k)) * d[static_cast<size_t>(k)];
    double best = 0;
    for (int c = 0; c < kPhaseCodes; ++c) {
        const double corr = phaseTurns()[static_cast<size_t>(c)].cos * s.imag() +
                            phaseTurns()[static_cast<size_t>(c)].sin * s.real();
        if (corr > 0)
            best = std::max(best, corr * corr / model.energy(resolution, position, c));
    }
    return static_cast<float>(best);
}

uint32_t bits(float x)
{
    uint32_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

TEST(PositionScores, EqualTheScalarComplexArithmeticForEveryResolution)
{
    const AtomModel& model = atomModel(0);
    const int bins = model.binCount();
    std::mt19937 random(14);
    std::normal_distribution<double> normal(0.0, 1000.0);
    int compared = 0;
    for (int l = 0; l < kResolutionCount; ++l) {
        const int step = AtomModel::step(l);
        const int span = AtomModel::span(l);
        // The turns as scoreBins reads them: per first-bin parity, row, and position in a chunk.
        std::vector<double> re, im;
        for (int parity = 0; parity < 2; ++parity)
            for (int k = 0; k < span; ++k)
                for (int i = 0; i < step * chunkBins(step); ++i) {
                    const auto t = AtomModel::turn512(AtomModel::rowPhase(l, (2 + parity) * step + i, k));
                    re.push_back(t.real());
                    im.push_back(t.imag());
                }
        const size_t odd = re.size() / 2;
        const std::array<const double*, 4> turns = {&re[0], &im[0], &re[odd], &im[odd]};
        std::array<const double*, kPhaseCodes> energies;
        for (int c = 0; c < kPhaseCodes; ++c)
            energies[static_cast<size_t>(c)] = model.energies(l, c);

        // Ranges starting on even and odd bins, with and without a tail shorter than a chunk.
        for (const auto& [from, to] : {std::pair{1, bins - 2}, std::pair{10, 27}, std::pair{7, 7}, std::pair{30, 32}}) {
            const int stride = to - from + 1;
            std::vector<double> d(static_cast<size_t>(2 * kMaxSpan * stride));
            std::vector<std::vector<std::complex<double>>> rows(static_cast<size_t>(stride));
            for (int j = 0; j < stride; ++j)
                for (int k = 0; k < span; ++k) {
                    const std::complex<double> x(normal(random), normal(random));
                    d[static_cast<size_t>(k * stride + j)] = x.real();
                    d[static_cast<size_t>((kMaxSpan + k) * stride + j)] = x.imag();
                    rows[static_cast<size_t>(j)].push_back(x);
                }
            std::vector<uint8_t> used(static_cast<size_t>(model.positions(l)));
            for (uint8_t& u : used)
                u = random() % 5 == 0 ? 1 : 0;
            std::vector<float> energy(used.size(), -1.0f);
            std::vector<float> binEnergy(static_cast<size_t>(bins), -1.0f);
            scoreBins(step, from, to, d.data(), stride, turns.data(), phaseTurns().data(), energies.data(), used.data(),
                      energy.data(), binEnergy.data());

            for (int h = 0; h < bins; ++h) {
                if (h < from || h > to) { // untouched
                    EXPECT_EQ(binEnergy[static_cast<size_t>(h)], -1.0f) << "bin " << h;
                    continue;
                }
                float peak = 0;
                for (int f = 0; f < step; ++f) {
                    const int pos = h * step + f;
                    const float expected = used[static_cast<size_t>(pos)]
                                               ? 0.0f
                                               : plainEnergy(model, l, pos, rows[static_cast<size_t>(h - from)]);
                    ASSERT_EQ(bits(energy[static_cast<size_t>(pos)]), bits(expected))
                        << "resolution " << l << " position " << pos;
                    peak = std::max(peak, expected);
                    ++compared;
                }
                EXPECT_EQ(bits(binEnergy[static_cast<size_t>(h)]), bits(peak)) << "resolution " << l << " bin " << h;
            }
        }
    }
    // 62 + 18 + 1 + 3 bins of 16 + 8 + 4 + 2 + 1 positions
    EXPECT_EQ(compared, 84 * 31) << "positions compared";
}

// The bounds are peakOverFloor times the peaks, rounded up to floats; a bin is marked where its
// peak is at least the smallest worth an atom and at least peakOverFloor times the median of
// the bins within halfWidth (the element of rank count / 2), as the search first defined it.
TEST(PositionScores, MarkTheBinsThatStandAboveTheMedianAroundThem)
{
    constexpr int bins = 64;
    constexpr int halfWidth = 6;
    constexpr double ratio = 10.0;
    constexpr double minEnergy = 300.0;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> level(0.0f, 4000.0f);
    int marked = 0, unmarked = 0;
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<float> peaks(bins + 16, 0.0f);
        for (int h = 1; h <= bins - 2; ++h) {
            peaks[static_cast<size_t>(h)] = random() % 4 == 0 ? level(random) * 40 : level(random);
            if (random() % 8 == 0) // a neighbour exactly a tenth of a peak: the test's edge
                peaks[static_cast<size_t>(h)] = peaks[static_cast<size_t>(h - 1)] / 10;
            if (random() % 16 == 0)
                peaks[static_cast<size_t>(h)] = static_cast<float>(minEnergy);
        }
        std::vector<float> bounds(bins + 16 + 2 * halfWidth, std::numeric_limits<float>::infinity());
        for (int b = 1; b <= bins - 2; ++b)
            bounds[static_cast<size_t>(halfWidth + b)] = roundUp(ratio * peaks[static_cast<size_t>(b)]);
        std::vector<float> candidate(bins + 16, -1.0f);
        const int from = 1 + trial % 5;
        const int to = bins - 2 - trial % 3;
        markBins(peaks.data(), &bounds[halfWidth], candidate.data(), from, to, bins, halfWidth,
                 roundUp(minEnergy));

        for (int h = 0; h < bins; ++h) {
            if (h < from || h > to) {
                EXPECT_EQ(candidate[static_cast<size_t>(h)], -1.0f) << "bin " << h;
                continue;
            }
            const float peak = peaks[static_cast<size_t>(h)];
            std::vector<float> around(peaks.begin() + std::max(1, h - halfWidth),
                                      peaks.begin() + std::min(bins - 2, h + halfWidth) + 1);
            const auto median = around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2);
            std::nth_element(around.begin(), median, around.end());
            const bool stands = peak >= minEnergy && peak > 0 && !(peak < ratio * *median);
            EXPECT_EQ(candidate[static_cast<size_t>(h)], stands ? peak : 0.0f) << "trial " << trial << " bin " << h;
            ++(stands ? marked : unmarked);
        }
    }
    EXPECT_GT(marked, 100);
    EXPECT_GT(unmarked, 100);
}

} // namespace
} // namespace zarrow::pack
