#pragma once
// The wave-output device of a playing run: opened through the wave mapper at 16 bits (8 bits
// when the device takes no 16-bit PCM), with two buffers of one frame each that are queued in
// turn. The device signals an event whenever a buffer is done, so the player thread sleeps
// while it waits for one instead of polling.

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace zarrow::win {

// Opens the device for 16-bit PCM, else 8-bit, and prepares both buffers for samplesPerBuffer
// samples (over all channels); both start free. Returns the bits per sample of the open
// device, 16 or 8, or -1 when the device or a buffer cannot be set up (the user has been told;
// what was set up stays for closeWaveOutput). Opens a paused device when a pause is on.
int openWaveOutput(int32_t channels, int32_t sampleRate, int32_t samplesPerBuffer);

// Stops the device, releases both buffers and closes it; does nothing when it is not open.
void closeWaveOutput();

// For a wave-output result: false when it is MMSYSERR_NOERROR; otherwise shows the
// platform's text for it in a box captioned "waveOut Error" and returns true.
bool showWaveError(MMRESULT result);

// Pause and resume, from the window thread; nothing happens to the device while none is open.
void pauseWaveOutput();
void resumeWaveOutput();

// Waits until buffer index (0 or 1) is free. Returns false, at once, when stop is set
// before or while it waits.
bool waitForFreeBuffer(int index, const std::atomic<bool>& stop);

// The sample bytes of buffer index: one frame of the open device's width.
uint8_t* waveBufferData(int index);

// Queues the first bytes of buffer index, once no pause is on: a device that is written to
// while paused may start again by itself. Returns at once when stop is set.
enum class QueueResult { queued, stopped, failed }; // failed: the device refused it (the user has been told)
QueueResult queueWaveBuffer(int index, uint32_t bytes, const std::atomic<bool>& stop);

// Wakes the player thread from a wait for a buffer, so that it looks at its stop flag.
void wakePlayer();

} // namespace zarrow::win
