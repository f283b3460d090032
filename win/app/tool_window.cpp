/*
 * Registers, creates, raises and records the place of tool windows. A kind supplies the class,
 * title, size and default place; the settings supply the stored corner and the show flag.
 * showToolWindow sets the flag and recordToolWindowClosed clears it while storing the corner, so a
 * later creation opens where the window was closed.
 */
#include "win/app/tool_window.hpp"

#include "win/app/app_globals.hpp"
#include "win/app/window_place.hpp"

namespace zarrow::win {

namespace {

// Visible, with a caption and a system menu (the low 0x80 is a class bit these windows ignore).
constexpr DWORD kToolWindowStyle = 0x10C80080;

} // namespace

void registerToolWindowClass(HINSTANCE instance, const char* className, WNDPROC procedure)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    // System colour brushes are given as the colour index plus 1; here the background is the menu
    // colour.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
}

void createToolWindow(HWND owner, const ToolWindowKind& kind, const ToolWindowSettings& settings)
{
    // The stored corner is used only when onSomeScreen accepts it with the kind's size; otherwise
    // the kind's defaultPlace.
    const POINT place = onSomeScreen(settings.x, settings.y, kind.width, kind.height) ? POINT{settings.x, settings.y}
                                                                                       : kind.defaultPlace;
    const HWND window = CreateWindowExA(WS_EX_CONTROLPARENT | WS_EX_TOOLWINDOW, kind.className, kind.title,
                                        kToolWindowStyle, place.x, place.y, kind.width, kind.height, owner, nullptr,
                                        appInstance, nullptr);
    // A failed creation shows nothing and leaves the settings as they were.
    if (!window)
        return;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
}

void showToolWindow(HWND owner, const ToolWindowKind& kind, const ToolWindowSettings& settings)
{
    settings.show = 1;
    // The lookup is by class name, so any open window of this kind is raised and a second one is
    // never made.
    if (const HWND open = FindWindowA(kind.className, nullptr))
        SetForegroundWindow(open);
    else
        createToolWindow(owner, kind, settings);
}

void recordToolWindowClosed(HWND window, const ToolWindowSettings& settings)
{
    // GetWindowRect gives the outer frame in screen coordinates, the same kind of corner
    // CreateWindowExA takes for this owned top-level window.
    RECT place;
    GetWindowRect(window, &place);
    settings.x = place.left;
    settings.y = place.top;
    settings.show = 0;
}

} // namespace zarrow::win
