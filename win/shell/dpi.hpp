#pragma once
// Layouts at any DPI: the windows are laid out in pixels of a 96-DPI screen, scaled to the DPI
// of the monitor they are on (the program is per-monitor DPI aware), and scaled again when a
// window moves to a monitor of another DPI.

#include <windows.h>

namespace zarrow::win {

inline constexpr UINT kLayoutDpi = 96;
// WM_DPICHANGED, which the headers only give for newer systems than the program's least.
inline constexpr UINT kDpiChangedMessage = 0x02E0;

// The DPI a window is drawn at; the system's before there is a window.
UINT windowDpi(HWND window);
UINT systemDpi();

inline int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kLayoutDpi)); }

// WM_DPICHANGED: the window takes the place the system suggests, and its controls' places and
// font are scaled from the DPI they were laid out at to the new one.
void applyDpiChange(HWND window, WPARAM wParam, LPARAM lParam);

} // namespace zarrow::win
