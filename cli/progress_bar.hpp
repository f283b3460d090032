#pragma once
// A one-line progress bar on standard error, drawn only when standard error is a terminal.

#include <cstdint>

namespace zr {

class ProgressBar {
public:
    // enabled: false for -q; the bar is also off when standard error is not a terminal.
    explicit ProgressBar(bool enabled);

    void draw(int64_t done, int64_t total, int filesDone, int files);
    // Removes the bar so that the lines printed after it start on a clean line.
    void clear();

private:
    bool active_;
    bool drawn_ = false;
};

} // namespace zr
