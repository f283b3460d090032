#pragma once
// The body of a playing (not unpacking) run, on the player thread.

#include "win/player/run_context.hpp"

namespace zarrow::win {

// Plays the prepared decoder from its nextFrame to the end of the run's samples, or until a
// stop is asked for, then waits for the device to finish. Posts the position before each frame.
// The device stays open for the end of the run to close.
void playbackRun(RunContext& run);

} // namespace zarrow::win
