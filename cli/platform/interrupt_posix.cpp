/*
 * Turns SIGINT and SIGTERM into a flag that running commands read to stop on their own; the
 * handler does nothing but store it.
 */
#include "cli/interrupt.hpp"

#include <csignal>

namespace zr {

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void onInterrupt(int) { interrupted.store(true, std::memory_order_relaxed); }

} // namespace

const std::atomic<bool>& installInterruptHandler()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART | SA_RESETHAND; // the second signal takes the default action
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Every call returns the same flag.
    return interrupted;
}

} // namespace zr
