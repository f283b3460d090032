#pragma once
// The Play button's caption and the File, Play menu item read "Stop" while sound runs and
// "Play" otherwise. They are set on the window thread from the player's state, so a thread
// that changes the state never waits for the window thread to show it.

#include <windows.h>

namespace zarrow::win {

// Posted to the main window when the player's state changed on another thread.
inline constexpr UINT kPlayStateMessage = WM_APP + 1;

// Shows the state on window's labels: at once on the window thread, else by posting
// kPlayStateMessage.
void announcePlayState(HWND window);

// The main window's handler of kPlayStateMessage: sets both labels from the state, and closes
// the handle of a player thread that has ended.
void onPlayStateMessage(HWND window);

} // namespace zarrow::win
