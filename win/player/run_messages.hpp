#pragma once
// What a run's thread tells the window thread: messages posted to the main window, each carrying
// the number of its run in wParam, so that a message of a run already ended and waited for is
// dropped.

#include <windows.h>

namespace zarrow::win {

// lParam: the frame decoded next (the position), sent before each frame is decoded.
inline constexpr UINT kRunPositionMessage = WM_APP + 1;
// An unpack run has moved its progress bar on (Player::takeProgress tells how far).
inline constexpr UINT kRunProgressMessage = WM_APP + 2;
// The run is over: its thread has closed the device and does nothing more but end.
inline constexpr UINT kRunEndedMessage = WM_APP + 3;

} // namespace zarrow::win
