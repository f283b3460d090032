/*
 * Precomputes, for one stream rate shift, per-bin sine and cosine tables, the scaled atom windows
 * and each position's atom energy per phase code, and renders atoms into float buffers. The
 * constructor fills the tables before the energy loop because addRows reads them to build the
 * phase-0 and 90° waveforms U and V, whose sums give the energies. addAtom and addRows walk span
 * rows of N = 2W samples, each row starting W samples after the previous one, so neighbouring rows
 * overlap by half. atomModel keeps one model per shift from 0 to 2.
 */
#include "pack/encoder/atom_model.hpp"

#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

#include "core/decoder/noise.hpp"
#include "core/decoder/synthesis_paths.hpp"
#include "core/decoder/tables.hpp"

namespace zarrow::pack {

namespace {

// One row of an atom, t·[sin(x_i + φ) - sin(y_i + φ)], added into out; sinX[i] = sin x_i and so on.
ZR_VECTOR_CLONES
void addRow(float* out, const double* sinX, const double* cosX, const double* sinY, const double* cosY,
            std::complex<double> phi, double t, int n)
{
    runVectorLoop([=]() ZR_VECTOR_LOOP {
        for (int i = 0; i < n; ++i) {
            // sin(x + φ) = sin x·cos φ + cos x·sin φ, with cos φ and sin φ from phi, so no sine is
            // evaluated per sample; only the final sum is narrowed to float.
            const double sa = sinX[i] * phi.real() + cosX[i] * phi.imag();
            const double sb = sinY[i] * phi.real() + cosY[i] * phi.imag();
            out[i] += static_cast<float>(t * (sa - sb));
        }
    });
}

// The same row at phase 0 into u and at 90° into v, in double precision.
ZR_VECTOR_CLONES
void addRowPair(double* u, double* v, const double* sinX, const double* cosX, const double* sinY, const double* cosY,
                std::complex<double> psi, double t, int n)
{
    runVectorLoop([=]() ZR_VECTOR_LOOP {
        for (int i = 0; i < n; ++i) {
            // sin(x + ψ) and cos(x + ψ) from the table angle x and ψ
            const double sa = sinX[i] * psi.real() + cosX[i] * psi.imag();
            const double sb = sinY[i] * psi.real() + cosY[i] * psi.imag();
            // cos(x + ψ) = cos x·cos ψ - sin x·sin ψ gives the quarter-turn-shifted row for V.
            const double ca = cosX[i] * psi.real() - sinX[i] * psi.imag();
            const double cb = cosY[i] * psi.real() - sinY[i] * psi.imag();
            u[i] += t * (sa - sb);
            v[i] += t * (ca - cb);
        }
    });
}

} // namespace

// Shift 1 gives W = 128 bins and rows of N = 256 samples.
AtomModel::AtomModel(int streamRateShift) : p_(streamRateShift), w_(64 << streamRateShift)
{
    const int n = 2 * w_;
    std::vector<double> cosN(static_cast<size_t>(n)), sinN(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        cosN[static_cast<size_t>(j)] = std::cos(2 * std::numbers::pi * j / n);
        sinN[static_cast<size_t>(j)] = std::sin(2 * std::numbers::pi * j / n);
    }
    // Per bin h, the table read at (h·i) mod N, so that a row's samples are read in order.
    cosBin_.resize(static_cast<size_t>(w_ * n));
    sinBin_.resize(static_cast<size_t>(w_ * n));
    for (int h = 0; h < w_; ++h) {
        for (int i = 0; i < n; ++i) {
            // The product wraps around the table: with W = 64, N = 128, h = 3 and i = 50, 150 mod
            // 128 gives index 22. Each table holds W·N doubles, 131072 at shift 2.
            const auto j = static_cast<size_t>((h * i) % n);
            cosBin_[static_cast<size_t>(h * n + i)] = cosN[j];
            sinBin_[static_cast<size_t>(h * n + i)] = sinN[j];
        }
    }
    // Dividing by 4096 makes the table's 4096 equal 1.0; callers divide by 256 again, giving the
    // w_k / 256 scale.
    for (int l = 0; l < 5; ++l) {
        for (int k = 0; k < span(l); ++k)
            window_[static_cast<size_t>(l)].push_back(decoder::kAtomWindow[static_cast<size_t>(l)][static_cast<size_t>(k)] / 4096.0);
    }
    // The energy per position and phase code, from the Gram matrix of U and V; only positions
    // whose bin the decoder plays.
    std::vector<double> u, v;
    for (int l = 0; l < 5; ++l) {
        auto& energy = energy_[static_cast<size_t>(l)];
        energy.assign(static_cast<size_t>(kPhaseCodes * positions(l)), 0.0);
        u.assign(static_cast<size_t>(length(l)), 0.0);
        v.assign(static_cast<size_t>(length(l)), 0.0);
        // Only bins 1 to W - 2 are covered, so the energies of positions in bins 0 and W - 1 stay
        // 0.
        for (int pos = step(l); pos < (w_ - 1) * step(l); ++pos) {
            std::fill(u.begin(), u.end(), 0.0);
            std::fill(v.begin(), v.end(), 0.0);
            // With gain 1, the last row ends at (span - 1)·W + 2W = (span + 1)·W, which is exactly
            // length(l).
            addRows(u.data(), v.data(), l, pos);
            double uu = 0, vv = 0, uv = 0;
            for (size_t i = 0; i < u.size(); ++i) {
                uu += u[i] * u[i];
                vv += v[i] * v[i];
                uv += u[i] * v[i];
            }
            for (int c = 0; c < kPhaseCodes; ++c) {
                const double cs = turns_[static_cast<size_t>(c)].cos;
                const double sn = turns_[static_cast<size_t>(c)].sin;
                // |cos θ·U + sin θ·V|² = cos²θ·|U|² + sin²θ·|V|² + 2·cos θ·sin θ·U·V, so all eight
                // codes come from one pass over U and V.
                energy[static_cast<size_t>(c * positions(l) + pos)] = cs * cs * uu + sn * sn * vv + 2 * cs * sn * uv;
            }
        }
    }
}

std::complex<double> AtomModel::turn512(int phase512)
{
    // The mask also folds negative phases: -1 & 511 is 511.
    const double angle = 2 * std::numbers::pi * (phase512 & 511) / 512.0;
    return {std::cos(angle), std::sin(angle)};
}

double AtomModel::levelGain(int level) { return decoder::levelToGain(level); }

// U (phase 0) and V (phase 90°) of a position at gain 1.
void AtomModel::addRows(double* u, double* v, int resolution, int position) const
{
    const int n = 2 * w_;
    // With resolution 2 (step 4), position 37 lies in bin 9.
    const int h = position >> (4 - resolution);
    for (int k = 0; k < span(resolution); ++k)
        addRowPair(u + k * w_, v + k * w_, sinOfBin(h), cosOfBin(h), sinOfBin(h + 1), cosOfBin(h + 1),
                   turn512(rowPhase(resolution, position, k)), window(resolution, k) / 256.0, n);
}

const std::array<PhaseTurn, kPhaseCodes>& phaseTurns()
{
    static const std::array<PhaseTurn, kPhaseCodes> turns = [] {
        std::array<PhaseTurn, kPhaseCodes> t;
        for (int c = 0; c < kPhaseCodes; ++c) {
            // Code c is c·45°, the same angle as the 64c 512ths that addAtom adds.
            const double angle = std::numbers::pi / 4 * c;
            t[static_cast<size_t>(c)] = {std::cos(angle), std::sin(angle)};
        }
        return t;
    }();
    return turns;
}

void AtomModel::addAtom(float* out, int resolution, int position, int phaseCode, double gain) const
{
    const int n = 2 * w_;
    const int h = position >> (4 - resolution);
    for (int k = 0; k < span(resolution); ++k)
        addRow(out + k * w_, sinOfBin(h), cosOfBin(h), sinOfBin(h + 1), cosOfBin(h + 1),
               turn512(64 * phaseCode + rowPhase(resolution, position, k)), gain * window(resolution, k) / 256.0, n);
}

const AtomModel& atomModel(int streamRateShift)
{
    static std::mutex lock;
    static std::array<std::unique_ptr<AtomModel>, 3> models;
    // The lock is held through construction, so concurrent first callers build a model only once;
    // models are never released, so the returned reference stays valid.
    const std::lock_guard<std::mutex> guard(lock);
    // at() throws std::out_of_range for shifts outside 0..2 before anything is built.
    auto& model = models.at(static_cast<size_t>(streamRateShift));
    if (!model)
        model = std::make_unique<AtomModel>(streamRateShift);
    return *model;
}

} // namespace zarrow::pack
