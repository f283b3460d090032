#pragma once
// What the application shell uses of the player: preparing a run, the play command, stopping,
// seeking, and the decoder's frame counters that the position bar and the status display show.
// Implemented by the player (win/player/).

#include <windows.h>

#include <cstdint>

namespace zarrow::win {

// Reads the open file's header again and sets the decoder up for it from the settings;
// afterwards the frame counters describe the file and the position is 0.
void preparePlayback();

// The Play command: starts a run when none is under way, else pauses or resumes it.
void playCommand(HWND mainWindow);

// True while a player run is under way.
bool isPlaying();

// Asks a running player to stop and returns once it has, letting the player's calls into
// the window thread through meanwhile.
void stopAndWait();

// Releases the decoder's storage if it is set up.
void releaseDecoder();

// Closes the wave-output device if it is open.
void closeWaveOutput();

struct FrameCounters {
    int32_t frameCount = 0;        // frames in the stream
    int32_t streamFrameLength = 0; // samples per frame at the stream's own rate
    int32_t nextFrame = 0;         // the position: the frame decoded next
};
FrameCounters frameCounters();

// Moves the position to frame, limited to 0..frameCount; returns the frame kept.
int32_t seekTo(int32_t frame);

} // namespace zarrow::win
