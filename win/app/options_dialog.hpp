#pragma once
// The Options dialog: output rate, mono, thread priority, and unpacking to a file.

#include <windows.h>

namespace zarrow::win {

// Stops the playlist player and the player, then runs the modal dialog. OK stores the
// choices in playerSettings; Cancel changes nothing.
void showOptionsDialog(HWND owner);

} // namespace zarrow::win
