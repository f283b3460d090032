/*
 * Helpers for reading another process's windows from the tests. waitUntil polls a condition every
 * 20 ms up to a deadline, and the other waits here are built on it. topWindows gathers the
 * process's visible top-level windows through EnumWindows, handing a WindowSearch through the
 * LPARAM; findTopWindow and waitForMessageBox filter that list by class and title. Texts are read
 * with a timed WM_GETTEXT, so a hung target cannot block the test.
 */
#include "tests/win/window_probe.hpp"

namespace zarrow::gui {

bool waitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    // The condition is tested before the deadline, so it runs at least once even with a timeout of
    // 0.
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount64() > end)
            return false;
        Sleep(20);
    }
}

namespace {

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK collectTopWindow(HWND window, LPARAM parameter)
{
    // The LPARAM is the WindowSearch from topWindows; returning TRUE keeps the enumeration going
    // over every top-level window.
    auto& search = *reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId && IsWindowVisible(window))
        search.found.push_back(window);
    return TRUE;
}

} // namespace

std::vector<HWND> topWindows(DWORD processId)
{
    WindowSearch search{processId, {}};
    EnumWindows(collectTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND findTopWindow(DWORD processId, const char* classWanted, const char* title)
{
    for (HWND window : topWindows(processId))
        if (className(window) == classWanted && (!title || windowText(window) == title))
            return window;
    return nullptr;
}

std::string windowText(HWND window)
{
    // Texts longer than 1023 bytes are cut; if the window is hung or the send times out, the
    // buffer stays untouched and "" is returned.
    char text[1024] = "";
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    return text;
}

std::wstring wideFromUtf8(const std::string& text)
{
    // With a length of -1 the count includes the terminator, which is why it is popped after the
    // conversion.
    std::wstring wide(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.pop_back(); // the terminator
    return wide;
}

std::string className(HWND window)
{
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

LONG_PTR windowStyle(HWND window) { return GetWindowLongPtrA(window, GWL_STYLE); }

RECT placeInParent(HWND window)
{
    RECT place;
    GetWindowRect(window, &place);
    // The RECT is passed as its two corner POINTs, turning screen coordinates into the parent's
    // client coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

std::vector<HWND> children(HWND parent)
{
    std::vector<HWND> found;
    // GW_CHILD gives the top child in z-order and GW_HWNDNEXT walks down; grandchildren are not
    // visited.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        found.push_back(child);
    return found;
}

HWND childById(HWND parent, int id)
{
    for (HWND child : children(parent))
        if (GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}

void settle(HWND window)
{
    // A posted message is handled after everything posted before it; a sent message only
    // returns once it has been handled.
    DWORD_PTR ignored;
    PostMessageA(window, WM_NULL, 0, 0);
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
    Sleep(50);
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
}

MessageBoxSeen waitForMessageBox(DWORD processId, DWORD timeoutMs)
{
    MessageBoxSeen box;
    // "#32770" is the dialog class, so any visible dialog of the process matches, not only a
    // message box; on timeout the returned box has a null window and empty fields.
    waitUntil([&] { return (box.window = findTopWindow(processId, "#32770", nullptr)) != nullptr; }, timeoutMs);
    if (!box.window)
        return box;
    box.caption = windowText(box.window);
    // 0xFFFF is the id of a message box's text control.
    box.text = windowText(childById(box.window, 0xFFFF));
    box.owner = GetWindow(box.window, GW_OWNER);
    for (HWND child : children(box.window))
        if (className(child) == "Button" && IsWindowVisible(child))
            box.buttons.push_back(windowText(child));
    return box;
}

bool pressAndWaitGone(HWND dialog, int buttonId, DWORD timeoutMs)
{
    // Posted rather than sent, so the caller is not held while the dialog's handler runs, for
    // example while it shows a box of its own.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), 0);
    return waitUntil([&] { return !IsWindow(dialog); }, timeoutMs);
}

void postCommand(HWND window, int id) { PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

} // namespace zarrow::gui
