#include "pack/encoder/atom_model.hpp"

#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

#include "core/decoder/noise.hpp"
#include "core/decoder/tables.hpp"

namespace zarrow::pack {

namespace {

// i mod n for 0 <= i < 2n: a table index stepped by less than n.
size_t wrap(size_t i, int n) { return i >= static_cast<size_t>(n) ? i - static_cast<size_t>(n) : i; }

} // namespace

AtomModel::AtomModel(int streamRateShift) : p_(streamRateShift), w_(64 << streamRateShift)
{
    const int n = 2 * w_;
    cosN_.resize(static_cast<size_t>(n));
    sinN_.resize(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        cosN_[static_cast<size_t>(j)] = std::cos(2 * std::numbers::pi * j / n);
        sinN_[static_cast<size_t>(j)] = std::sin(2 * std::numbers::pi * j / n);
    }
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
        for (int pos = step(l); pos < (w_ - 1) * step(l); ++pos) {
            std::fill(u.begin(), u.end(), 0.0);
            std::fill(v.begin(), v.end(), 0.0);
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
                energy[static_cast<size_t>(c * positions(l) + pos)] = cs * cs * uu + sn * sn * vv + 2 * cs * sn * uv;
            }
        }
    }
}

std::complex<double> AtomModel::turn512(int phase512)
{
    const double angle = 2 * std::numbers::pi * (phase512 & 511) / 512.0;
    return {std::cos(angle), std::sin(angle)};
}

double AtomModel::levelGain(int level) { return decoder::levelToGain(level); }

// U (phase 0) and V (phase 90°) of a position at gain 1.
void AtomModel::addRows(double* u, double* v, int resolution, int position) const
{
    const int n = 2 * w_;
    const int h = position >> (4 - resolution);
    for (int k = 0; k < span(resolution); ++k) {
        const double t = window(resolution, k) / 256.0;
        const std::complex<double> psi = turn512(rowPhase(resolution, position, k));
        double* uRow = u + k * w_;
        double* vRow = v + k * w_;
        // ia and ib step through the table as (h·i) mod n and ((h + 1)·i) mod n.
        for (size_t i = 0, ia = 0, ib = 0; i < static_cast<size_t>(n); ++i, ia = wrap(ia + h, n), ib = wrap(ib + h + 1, n)) {
            // sin(x + ψ) and cos(x + ψ) from the table angle x and ψ
            const double sa = sinN_[ia] * psi.real() + cosN_[ia] * psi.imag();
            const double sb = sinN_[ib] * psi.real() + cosN_[ib] * psi.imag();
            const double ca = cosN_[ia] * psi.real() - sinN_[ia] * psi.imag();
            const double cb = cosN_[ib] * psi.real() - sinN_[ib] * psi.imag();
            uRow[i] += t * (sa - sb);
            vRow[i] += t * (ca - cb);
        }
    }
}

const std::array<PhaseTurn, kPhaseCodes>& phaseTurns()
{
    static const std::array<PhaseTurn, kPhaseCodes> turns = [] {
        std::array<PhaseTurn, kPhaseCodes> t;
        for (int c = 0; c < kPhaseCodes; ++c) {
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
    for (int k = 0; k < span(resolution); ++k) {
        const double t = gain * window(resolution, k) / 256.0;
        const std::complex<double> phi = turn512(64 * phaseCode + rowPhase(resolution, position, k));
        float* row = out + k * w_;
        for (size_t i = 0, ia = 0, ib = 0; i < static_cast<size_t>(n); ++i, ia = wrap(ia + h, n), ib = wrap(ib + h + 1, n)) {
            const double sa = sinN_[ia] * phi.real() + cosN_[ia] * phi.imag();
            const double sb = sinN_[ib] * phi.real() + cosN_[ib] * phi.imag();
            row[i] += static_cast<float>(t * (sa - sb));
        }
    }
}

const AtomModel& atomModel(int streamRateShift)
{
    static std::mutex lock;
    static std::array<std::unique_ptr<AtomModel>, 3> models;
    const std::lock_guard<std::mutex> guard(lock);
    auto& model = models.at(static_cast<size_t>(streamRateShift));
    if (!model)
        model = std::make_unique<AtomModel>(streamRateShift);
    return *model;
}

} // namespace zarrow::pack
