/*
 * Draws a 40-column bar with the percentage and file count over itself on standard error, and
 * erases it only when it was drawn.
 */
#include "cli/progress_bar.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "cli/system.hpp"

namespace zr {

ProgressBar::ProgressBar(bool enabled) : active_(enabled && isTerminal(STDERR_FILENO)) {}

void ProgressBar::draw(int64_t done, int64_t total, int filesDone, int files)
{
    if (!active_)
        return;
    constexpr int kWidth = 40;
    // A total of 0 shows the bar full: fraction 1.0, 100%.
    const double fraction = total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 1.0;
    const int filled = static_cast<int>(fraction * kWidth);
    const std::string bar = std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kWidth - filled), '-');
    // The percentage is truncated, so 99.9% shows as 99 until done reaches total.
    std::fprintf(stderr, "\r[%s] %3d%%  %d/%d files", bar.c_str(), static_cast<int>(fraction * 100), filesDone, files);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::clear()
{
    if (!drawn_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

} // namespace zr
