/*
 * Starts the player under test as a child process, finds its main window, and waits for it to end
 * or ends it. The path stored by setPlayerPath is both the program that runs and, unless a command
 * name is given, the quoted head of its command line. The destructor ends a child that is still
 * running and closes both handles.
 */
#include "tests/win/player_process.hpp"

#include <stdexcept>

#include "tests/win/window_probe.hpp"

namespace zarrow::gui {

namespace {
std::string thePlayerPath;
}

void setPlayerPath(const std::string& path) { thePlayerPath = path; }
const std::string& playerPath() { return thePlayerPath; }

PlayerProcess::PlayerProcess(const std::string& tail, const std::string& folder, const std::string& commandName)
{
    std::string commandLine = commandName.empty() ? '"' + thePlayerPath + '"' : commandName;
    if (!tail.empty())
        commandLine += ' ' + tail;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // CreateProcessA may write into the command-line buffer, so it gets the writable data() of a
    // local string. A failure to start throws instead of leaving a half-made object.
    if (!CreateProcessA(thePlayerPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info_))
        throw std::runtime_error("cannot start " + thePlayerPath);
}

PlayerProcess::~PlayerProcess()
{
    // A zero-timeout wait only tests whether the process still runs; a running one is terminated
    // and given up to five seconds to end before its handles close.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

HWND PlayerProcess::waitForMainWindow(DWORD timeoutMs) const
{
    HWND window = nullptr;
    waitUntil([&] { return (window = findTopWindow(id(), "Zarrow Player", nullptr)) != nullptr; }, timeoutMs);
    return window;
}

std::optional<DWORD> PlayerProcess::waitForExit(DWORD timeoutMs)
{
    if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

} // namespace zarrow::gui
