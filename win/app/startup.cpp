// The program's entry: one instance per desktop, the command line, settings, the owner with its
// windows, and the message loop.

#include <windows.h>
#include <commctrl.h>

#include "core/shell/command_line.hpp"
#include "win/app/keyboard.hpp"
#include "win/app/player_app.hpp"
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

void runMessageLoop(const zarrow::win::PlayerApp& app)
{
    const zarrow::win::ProgramKeys keys;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        const HWND dialog = app.dialogWindow();
        if (dialog && IsDialogMessageA(dialog, &message))
            continue;
        if (keys.handle(message, app.mainWindow()))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandTail, int showCommand)
{
    using namespace zarrow::win;
    if (bringRunningInstanceForward())
        return 0;
    const zarrow::StartupCommand command = zarrow::parseCommandLine(commandTail ? commandTail : "");
    InitCommonControls();

    PlayerApp app(loadSettings());
    if (!app.createWindows())
        return 0;
    app.openFromCommandLine(command);
    ShowWindow(app.mainWindow(), showCommand);
    UpdateWindow(app.mainWindow());

    runMessageLoop(app);
    saveSettings(app.shutDown());
    return 0;
}
