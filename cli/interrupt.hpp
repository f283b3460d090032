#pragma once
// Ctrl+C and termination requests: the first one asks the runs under way to stop (they remove
// their temporary files); a second one ends the program at once.

#include <atomic>

namespace zr {

const std::atomic<bool>& installInterruptHandler();

} // namespace zr
