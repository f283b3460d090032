/*
 * Holds the spectra of a window of consecutive rows. Row r transforms 2W samples starting at r·W,
 * so neighbouring rows overlap by half, and each row stores W + 1 bins. reset fills the window,
 * and update recomputes only the rows of a range that fall inside it.
 */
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
    // W + 1 bins per row, which is the half spectrum of 2W real samples.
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
    std::complex<double>* out = &bins_[static_cast<size_t>((globalRow - first_) * (w_ + 1))];
    const int64_t start = globalRow * w_;
    // Example: with W = 64, row -1 starts at -64, so from = 64 and the first half is zero. A row
    // running past the signal's end gets to < 2W and is zero-filled after it.
    const int64_t from = std::clamp<int64_t>(-start, 0, 2 * w_);
    const int64_t to = std::clamp<int64_t>(static_cast<int64_t>(signal.size()) - start, from, 2 * w_);
    if (from == 0 && to == 2 * w_) { // the whole row lies inside the signal
        transform_.forward(&signal[static_cast<size_t>(start)], out);
        return;
    }
    // The row's samples that lie inside the signal, zeros around them.
    std::fill(scratch_.begin(), scratch_.begin() + from, 0.0f);
    std::copy(signal.begin() + (start + from), signal.begin() + (start + to), scratch_.begin() + from);
    std::fill(scratch_.begin() + to, scratch_.end(), 0.0f);
    transform_.forward(scratch_.data(), out);
}

} // namespace zarrow::pack
