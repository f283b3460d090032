#pragma once
// What the Equalizer and Play list windows share: a small captioned window owned by the main
// window, opened at its stored place, brought forward when asked for while open, and recording
// its place and that it is closed when destroyed.

#include <windows.h>

#include <cstdint>

namespace zarrow::win {

struct ToolWindowKind {
    const char* className;
    const char* title;
    int width;
    int height;
    POINT defaultPlace; // the stored place of a window never moved
    bool belowOwner;    // on first start: below the main window, else to its right
};

// The window's entries in the settings.
struct ToolWindowSettings {
    int32_t& show;
    int32_t& x;
    int32_t& y;
};

void registerToolWindowClass(HINSTANCE instance, const char* className, WNDPROC procedure);

// Creates and shows the window at its stored place. One never moved (still at its default place)
// or stored on no screen opens beside the main window, so as not to cover it; where that does
// not fit on the screen, at its default place. object: the window's object (see window_object.hpp).
void createToolWindow(HWND owner, const ToolWindowKind& kind, const ToolWindowSettings& settings, void* object);

// The Window menu's command: `show` becomes 1; an open window is brought to the foreground,
// else it is created.
void showToolWindow(HWND owner, const ToolWindowKind& kind, const ToolWindowSettings& settings, void* object);

// Makes window's client area clientHeight pixels (at 96 DPI) high whatever its caption and menu
// heights are.
void setClientHeight(HWND window, int clientHeight);

// WM_APPCOMMAND (the media keys) goes to the main window, which owns the tool windows: the
// system would pass it from a top-level window to the shell instead.
LRESULT passAppCommandToOwner(HWND window, WPARAM wParam, LPARAM lParam);

// On WM_DESTROY: records where the window was and that it is no longer shown.
void recordToolWindowClosed(HWND window, const ToolWindowSettings& settings);

} // namespace zarrow::win
