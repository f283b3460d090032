#pragma once
// The main window: status display, Open and Play buttons, position bar, and the menu.

#include <windows.h>

#include <atomic>

namespace zarrow::win {

extern HWND positionBar; // the trackbar that shows and sets the playing position

// 1 while the playback loop moves the position bar's thumb; 0 while the user drags it.
extern std::atomic<int> positionBarFollows;

// Registers the "Zarrow Player" class.
void registerMainClass(HINSTANCE instance);

// Creates the main window at (x, y) (the system's place when x is CW_USEDEFAULT, or when the
// place lies off every screen), with a client area 86 pixels high. Null when it cannot.
HWND createMainWindow(int x, int y);

// Opens a file (asking for one when name is null) and makes it ready to play. Returns 1 when
// a valid file is open, 0 otherwise; a cancelled or failed open keeps the file loaded before.
// Runs on the window thread or the playlist player's thread.
int openFileForPlay(const char* name, HWND window);

// Play button and File, Play are enabled exactly while a valid file is open.
void syncPlayControls(HWND window);

} // namespace zarrow::win
