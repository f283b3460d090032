#pragma once
// The run of a playing (not unpacking) player thread.

namespace zarrow::win {

// Plays the prepared decoder from its nextFrame to the end of the run's samples, or until a
// stop is asked for, then waits for the device to finish. Keeps the position bar and the
// status display's time up to date. Returns when the run is over; the device stays open for
// the end of the run to close. The equalizer bands were applied when the run was started.
// configuredPriority: the thread's priority while it decodes.
void playbackLoop(int configuredPriority);

} // namespace zarrow::win
