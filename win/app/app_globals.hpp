#pragma once
// Process-wide values of the program, set at start-up and read by every window.

#include <windows.h>

namespace zarrow::win {

extern HINSTANCE appInstance; // the instance handle given to WinMain
extern HWND mainWindow;       // the main window; read by the playlist player to open files on it
extern HFONT controlFont;     // the font of the program's own buttons and painted texts

// The tool windows' `show` settings as they were when the main window was asked to close:
// destroying the main window destroys those windows, which clears their settings, so these
// copies are what is saved.
extern int savedEqualizerShow;
extern int savedPlaylistShow;

// "MS Sans Serif", cell height 8: the one font of buttons and painted texts.
HFONT createControlFont();

} // namespace zarrow::win
