// The program's entry: one instance per desktop, the command line, settings, the windows and
// the message loop.

#include <windows.h>
#include <commctrl.h>

#include "core/shell/command_line.hpp"
#include "win/app/app_globals.hpp"
#include "win/app/main_window.hpp"
#include "win/app/player_link.hpp"
#include "win/app/status_display.hpp"
#include "win/app/tool_windows.hpp"
#include "win/settings/registry_settings.hpp"

namespace {

// A running instance is restored and brought to the front; this one then ends without
// opening anything.
bool bringRunningInstanceForward()
{
    const HWND running = FindWindowA("Zarrow Player", nullptr);
    if (!running)
        return false;
    if (IsIconic(running))
        ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
    return true;
}

void runMessageLoop()
{
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandTail, int showCommand)
{
    using namespace zarrow::win;
    appInstance = instance;
    if (bringRunningInstanceForward())
        return 0;
    const zarrow::StartupCommand command = zarrow::parseCommandLine(commandTail ? commandTail : "");

    registerMainClass(instance);
    loadSettings();
    controlFont = createControlFont();
    InitCommonControls();
    registerStatusClass(instance);
    registerEqualizerClass(instance);
    registerPlaylistClass(instance);

    mainWindow = createMainWindow(playerSettings.main.x, playerSettings.main.y);
    if (!mainWindow)
        return 0;
    if (playerSettings.equalizer.show)
        createEqualizerWindow(mainWindow);
    if (playerSettings.playlist.show)
        createPlaylistWindow(mainWindow);
    if (!command.fileName.empty() && openFileForPlay(command.fileName.c_str(), mainWindow) && command.play)
        playCommand(mainWindow);
    ShowWindow(mainWindow, showCommand);
    UpdateWindow(mainWindow);

    runMessageLoop();
    // Nothing may still be playing or unpacking from the mapped file while the process ends.
    requestPlaylistStop();
    stopAndWait();

    playerSettings.playlist.show = savedPlaylistShow;
    playerSettings.equalizer.show = savedEqualizerShow;
    saveSettings();
    return 0;
}
