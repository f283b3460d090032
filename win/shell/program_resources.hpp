#pragma once
// What every window of the program takes from the process: its instance handle and the font of
// its buttons and painted texts, one for each DPI the windows are shown at.

#include <windows.h>

namespace zarrow::win {

// The instance handle of the program's file (the one given to WinMain).
HINSTANCE programInstance();

// "MS Sans Serif", cell height 8 at 96 DPI and as much larger as the DPI is: made once, on first
// use, for the DPIs screens run at, kept until the process ends.
HFONT controlFont(UINT dpi);

// A child control with the control font: class, text, style (WS_CHILD and WS_VISIBLE added),
// its id and its place in parent's client area, in pixels at 96 DPI (scaled to the parent's).
HWND createControl(HWND parent, const char* className, const char* text, DWORD style, int id, int x, int y,
                   int width, int height);

} // namespace zarrow::win
