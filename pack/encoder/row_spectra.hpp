#pragma once
// The spectra of a signal's rows as the decoder lays them: row r is the N = 2W samples from
// r·W on, transformed without a window, X_r(j) = Σ_n x[rW + n]·e^(-2πijn/N), j = 0..W.
// Kept for a window of consecutive rows and recomputed where the signal changes.

#include <complex>
#include <cstdint>
#include <vector>

#include "pack/encoder/real_transform.hpp"

namespace zarrow::pack {

class RowSpectra {
public:
    explicit RowSpectra(int binCount);

    // Rows first .. first + count - 1 of signal (rows past its end read zeros).
    void reset(const std::vector<float>& signal, int64_t firstRow, int count);
    // Recomputes rows from .. to (inclusive), limited to the window.
    void update(const std::vector<float>& signal, int64_t fromRow, int64_t toRow);

    const std::complex<double>* row(int64_t globalRow) const
    {
        return &bins_[static_cast<size_t>((globalRow - first_) * (w_ + 1))];
    }
    int64_t firstRow() const { return first_; }
    int binCount() const { return w_; }
    int rowCount() const { return count_; }

private:
    void compute(const std::vector<float>& signal, int64_t globalRow);

    int w_;
    int64_t first_ = 0;
    int count_ = 0;
    std::vector<std::complex<double>> bins_;
    std::vector<float> scratch_;
    RealTransform transform_;
};

} // namespace zarrow::pack
