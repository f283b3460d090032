/*
 * Places, creates, shows and records the small owned tool windows. showToolWindow either raises an
 * open window of the kind's class or calls createToolWindow. createToolWindow takes the stored
 * place when the window has been moved and still lies on a screen; otherwise firstPlace puts it
 * beside the owner. recordToolWindowClosed writes the last place back through the same settings
 * references, so the next createToolWindow starts from it.
 */
#include "win/shell/tool_window.hpp"

#include "win/shell/dpi.hpp"
#include "win/shell/program_resources.hpp"
#include "win/shell/window_place.hpp"

namespace zarrow::win {

namespace {

// Visible, with a caption and a system menu (the low 0x80 is a class bit these windows ignore).
constexpr DWORD kToolWindowStyle = 0x10C80080;

// Beside the owner (below or to its right), when the whole window fits there on a screen's work
// area; else the default place.
POINT firstPlace(HWND owner, const ToolWindowKind& kind, int width, int height)
{
    RECT main{};
    GetWindowRect(owner, &main);
    // Below the owner starts at its bottom-left corner; to its right starts at its top-right
    // corner.
    const POINT beside = kind.belowOwner ? POINT{main.left, main.bottom} : POINT{main.right, main.top};
    const RECT place{beside.x, beside.y, beside.x + width, beside.y + height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // MONITOR_DEFAULTTONULL gives null when the rectangle touches no monitor, so such a place
    // falls back to the default place rather than the nearest screen.
    const HMONITOR screen = MonitorFromRect(&place, MONITOR_DEFAULTTONULL);
    if (!screen || !GetMonitorInfoA(screen, &monitor))
        return kind.defaultPlace;
    const RECT& work = monitor.rcWork;
    // Every edge must lie inside the one chosen monitor's work area, which leaves out the taskbar;
    // a place only partly on it, or spread over two monitors, does not fit.
    const bool fits = place.left >= work.left && place.top >= work.top && place.right <= work.right &&
                      place.bottom <= work.bottom;
    return fits ? beside : kind.defaultPlace;
}

} // namespace

void registerToolWindowClass(HINSTANCE instance, const char* className, WNDPROC procedure)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    // A system colour index plus one is how a window class takes a system colour as its background
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
}

void createToolWindow(HWND owner, const ToolWindowKind& kind, const ToolWindowSettings& settings, void* object)
{
    const UINT dpi = systemDpi();
    const int width = scaled(kind.width, dpi);
    const int height = scaled(kind.height, dpi);
    // A stored place equal to the default counts as never moved, so the window gets the placement
    // beside the owner instead.
    const bool neverMoved = settings.x == kind.defaultPlace.x && settings.y == kind.defaultPlace.y;
    const POINT place = !neverMoved && onSomeScreen(settings.x, settings.y, width, height)
                            ? POINT{settings.x, settings.y}
                            : firstPlace(owner, kind, width, height);
    const HWND window = CreateWindowExA(WS_EX_CONTROLPARENT | WS_EX_TOOLWINDOW, kind.className, kind.title,
                                        kToolWindowStyle, place.x, place.y, width, height, owner, nullptr,
                                        programInstance(), object);
    if (!window)
        return;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
}

void showToolWindow(HWND owner, const ToolWindowKind& kind, const ToolWindowSettings& settings, void* object)
{
    // Written even when the window is already open, so the settings say shown either way.
    settings.show = 1;
    if (const HWND open = FindWindowA(kind.className, nullptr))
        SetForegroundWindow(open);
    else
        createToolWindow(owner, kind, settings, object);
}

void recordToolWindowClosed(HWND window, const ToolWindowSettings& settings)
{
    RECT place;
    GetWindowRect(window, &place);
    settings.x = place.left;
    settings.y = place.top;
    settings.show = 0;
}

void setClientHeight(HWND window, int clientHeight)
{
    RECT outer;
    RECT client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // New height is the frame (outer height minus client height, e.g. 230 - 200 = 30) plus the
    // DPI-scaled client height, keeping the same left, top and width.
    MoveWindow(window, outer.left, outer.top, outer.right - outer.left,
               (outer.bottom - outer.top) - (client.bottom - client.top) + scaled(clientHeight, windowDpi(window)), TRUE);
}

LRESULT passAppCommandToOwner(HWND window, WPARAM wParam, LPARAM lParam)
{
    // The owner is the window given to CreateWindowEx, and its reply is returned as this window's
    // result.
    return SendMessageA(GetWindow(window, GW_OWNER), WM_APPCOMMAND, wParam, lParam);
}

} // namespace zarrow::win
