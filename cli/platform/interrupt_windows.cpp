#include "cli/interrupt.hpp"

#include <windows.h>

namespace zr {

namespace {

std::atomic<bool> interrupted{false};

// Called on a thread of its own. Ctrl+C and Ctrl+Break: the first asks the runs to stop, the
// second is left to the system, which ends the program. Closing the console, logging off or
// shutting down end the program once this returns: it waits a moment for the runs to stop.
BOOL WINAPI onControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return interrupted.exchange(true) ? FALSE : TRUE;
    default:
        interrupted.store(true);
        Sleep(3000); // the program usually ends before this: returning from main ends the process
        return FALSE;
    }
}

} // namespace

const std::atomic<bool>& installInterruptHandler()
{
    SetConsoleCtrlHandler(nullptr, FALSE); // Ctrl+C taken also when the starting program ignored it
    SetConsoleCtrlHandler(onControl, TRUE);
    return interrupted;
}

} // namespace zr
