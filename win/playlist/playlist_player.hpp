#pragma once
// The playlist player: plays the entries of the Play list one after another on a thread of its
// own, through the main window's open step and the player's play command.

#include <windows.h>

namespace zarrow::win {

// The Play list's Play button: starts a run, or asks the running one to stop.
void onPlaylistPlayButton(HWND playlistWindow);

// The window's handler of the end message of run endedRun: joins the thread and gives the
// controls back.
void onPlaylistRunEnded(HWND playlistWindow, WPARAM endedRun);

// Asks a running playlist player to stop and returns once its thread has ended (stopping the
// file it plays), letting messages sent to the calling thread through meanwhile.
void stopPlaylistPlayer();

} // namespace zarrow::win
