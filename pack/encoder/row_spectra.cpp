#include "pack/encoder/row_spectra.hpp"

#include <algorithm>

namespace zarrow::pack {

RowSpectra::RowSpectra(int binCount)
    : w_(binCount), scratch_(static_cast<size_t>(2 * binCount)), transform_(2 * binCount)
{
}

void RowSpectra::reset(const std::vector<float>& signal, int64_t firstRow, int count)
{
    first_ = firstRow;
    count_ = count;
    bins_.assign(static_cast<size_t>(count) * static_cast<size_t>(w_ + 1), {});
    for (int r = 0; r < count; ++r)
        compute(signal, firstRow + r);
}

void RowSpectra::update(const std::vector<float>& signal, int64_t fromRow, int64_t toRow)
{
    for (int64_t r = std::max(fromRow, first_); r <= std::min(toRow, first_ + count_ - 1); ++r)
        compute(signal, r);
}

void RowSpectra::compute(const std::vector<float>& signal, int64_t globalRow)
{
    const int64_t start = globalRow * w_;
    for (int n = 0; n < 2 * w_; ++n) {
        const int64_t i = start + n;
        scratch_[static_cast<size_t>(n)] =
            i >= 0 && i < static_cast<int64_t>(signal.size()) ? signal[static_cast<size_t>(i)] : 0.0f;
    }
    transform_.forward(scratch_.data(), &bins_[static_cast<size_t>((globalRow - first_) * (w_ + 1))]);
}

} // namespace zarrow::pack
