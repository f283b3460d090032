#pragma once
// The status display: a green-on-black readout in a sunken frame at the top of the main
// window, showing the open file's name, rate, channels, bit rate, playing time and position.

#include <windows.h>

namespace zarrow::win {

extern HWND statusWindow;

// Registers the "ZR_Stat" window class.
void registerStatusClass(HINSTANCE instance);

HWND createStatusDisplay(HWND parent, HINSTANCE instance, int x, int y, int width, int height);

// Repaints the whole display (a file was opened, a run ended). Safe from any thread.
void refreshStatus();

// Repaints only the position time (after a seek, and per frame while playing). Safe from any thread.
void refreshStatusTime();

} // namespace zarrow::win
