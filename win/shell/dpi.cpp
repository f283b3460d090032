// The DPI calls of Windows 10 (1607 and later), which the program's manifest makes it use.
#define _WIN32_WINNT 0x0A00
#define WINVER 0x0A00

#include "win/shell/dpi.hpp"

#include "win/shell/program_resources.hpp"

namespace zarrow::win {

namespace {

// The DPI a window's controls were last laid out at.
constexpr const char* kLaidOutAt = "ZrLayoutDpi";

// A window that has had no DPI change yet has no property, so its current DPI is taken as the one
// it was laid out at.
UINT laidOutAt(HWND window)
{
    const auto dpi = static_cast<UINT>(reinterpret_cast<UINT_PTR>(GetPropA(window, kLaidOutAt)));
    return dpi ? dpi : windowDpi(window);
}

} // namespace

UINT windowDpi(HWND window)
{
    // A null window, or a zero result, falls back to the system DPI.
    const UINT dpi = window ? GetDpiForWindow(window) : 0;
    return dpi ? dpi : systemDpi();
}

UINT systemDpi()
{
    const UINT dpi = GetDpiForSystem();
    // Falls back to 96 when the system reports zero.
    return dpi ? dpi : kLayoutDpi;
}

void applyDpiChange(HWND window, WPARAM wParam, LPARAM lParam)
{
    // The old DPI is read before the property is overwritten, so the next change scales from this
    // one; from 96 to 144, a child at x 20 moves to x 30.
    const UINT from = laidOutAt(window);
    const UINT to = HIWORD(wParam);
    SetPropA(window, kLaidOutAt, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(to)));
    if (from != to) {
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT place;
            GetWindowRect(child, &place);
            // The screen rectangle is mapped into the parent's client area, where MoveWindow
            // places children.
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
            MoveWindow(child, MulDiv(place.left, to, from), MulDiv(place.top, to, from),
                       MulDiv(place.right - place.left, to, from), MulDiv(place.bottom - place.top, to, from), FALSE);
            SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont(to)), FALSE);
        }
    }
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, TRUE);
}

} // namespace zarrow::win
