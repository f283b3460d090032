#pragma once
// What every window of the program takes from the process: its instance handle and the one font
// of its buttons and painted texts. Both are made once and never change.

#include <windows.h>

namespace zarrow::win {

// The instance handle of the program's file (the one given to WinMain).
HINSTANCE programInstance();

// "MS Sans Serif", cell height 8: made on first use, kept until the process ends.
HFONT controlFont();

// A child control with the control font: class, text, style (WS_CHILD and WS_VISIBLE added),
// its id and its place in parent's client area.
HWND createControl(HWND parent, const char* className, const char* text, DWORD style, int id, int x, int y,
                   int width, int height);

} // namespace zarrow::win
