#include "win/shell/tool_window.hpp"

#include "win/shell/program_resources.hpp"
#include "win/shell/window_place.hpp"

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
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
}

void createToolWindow(HWND owner, const ToolWindowKind& kind, const ToolWindowSettings& settings, void* object)
{
    const POINT place = onSomeScreen(settings.x, settings.y, kind.width, kind.height) ? POINT{settings.x, settings.y}
                                                                                       : kind.defaultPlace;
    const HWND window = CreateWindowExA(WS_EX_CONTROLPARENT | WS_EX_TOOLWINDOW, kind.className, kind.title,
                                        kToolWindowStyle, place.x, place.y, kind.width, kind.height, owner, nullptr,
                                        programInstance(), object);
    if (!window)
        return;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
}

void showToolWindow(HWND owner, const ToolWindowKind& kind, const ToolWindowSettings& settings, void* object)
{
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
    MoveWindow(window, outer.left, outer.top, outer.right - outer.left,
               (outer.bottom - outer.top) - (client.bottom - client.top) + clientHeight, TRUE);
}

} // namespace zarrow::win
