#pragma once
// The main window's look: status display, Open and Play buttons, position bar and the menu. Its
// procedure belongs to the owner (PlayerApp), which the window carries as its object.

#include <windows.h>

#include <cstdint>

#include "core/settings/player_settings.hpp"
#include "win/app/status_display.hpp"

namespace zarrow::win {

// Registers the "Zarrow Player" class with procedure.
void registerMainClass(WNDPROC procedure);

// Creates the main window at (x, y) (the system's place when x is CW_USEDEFAULT, or when the
// place lies off every screen), carrying object. Null when it cannot.
HWND createMainWindow(int x, int y, void* object);

struct MainControls {
    HWND status = nullptr;
    HWND positionBar = nullptr;
};
// On WM_CREATE: the controls, and a client area 86 pixels high.
MainControls createMainControls(HWND window, const StatusContent& status);

// Play button, File, Play and File, End run are enabled exactly while a valid file is open.
void enablePlayControls(HWND window, bool ready);
// The Play button's caption and the File, Play menu item: "Stop" while sound runs, else "Play".
void showPlayLabels(HWND window, bool sounding);
// The position bar's range: frames 0..frameCount, past the 16 bits of TBM_SETRANGE.
void setPositionRange(HWND bar, int32_t frameCount);

// On WM_DESTROY: where the window stands, for the next start. A minimised window reports a place
// off every screen, so its restored place is recorded instead.
void recordMainPlace(HWND window, PlayerSettings::Main& place);

} // namespace zarrow::win
