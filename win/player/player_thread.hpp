#pragma once
// The player thread: one per run. It plays (or unpacks), then ends the run: closes the
// device, releases the decoder, puts the position back to 0 and the labels to "Play".

#include <windows.h>

namespace zarrow::win {

// Starts a run's thread for window (the main window) at the priority of runSettings.
// Returns false when the thread cannot be created (the user has been told); no run is then
// under way.
bool startPlayerThread(HWND window);

// Asks the run under way, if any, to stop and waits until its thread has ended, letting
// messages sent to the calling thread through meanwhile, so that a player that talks to the
// window thread never waits for a waiting window thread.
void stopPlayerThread();

// Closes the handle of a player thread whose run has ended.
void closeEndedPlayerThread();

} // namespace zarrow::win
