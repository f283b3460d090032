#pragma once
// One run of ZrPlayer.exe started by the harness.

#include <windows.h>

#include <optional>
#include <string>

namespace zarrow::gui {

// The program under test, set once from the command line.
void setPlayerPath(const std::string& path);
const std::string& playerPath();

class PlayerProcess {
public:
    // Starts the player with this command-line tail, in the given folder (the harness's own
    // when empty). commandName replaces the program's name at the head of the command line.
    explicit PlayerProcess(const std::string& tail = "", const std::string& folder = "",
                           const std::string& commandName = "");
    ~PlayerProcess(); // ends a player still running
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    DWORD id() const { return info_.dwProcessId; }

    // The main window once it is up, or null after the timeout.
    HWND waitForMainWindow(DWORD timeoutMs = 15000) const;

    // The exit code once the process has ended, or nothing after the timeout.
    std::optional<DWORD> waitForExit(DWORD timeoutMs = 15000);

private:
    PROCESS_INFORMATION info_{};
};

} // namespace zarrow::gui
