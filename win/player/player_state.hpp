#pragma once
// The player's process-wide state: the one decoder, the format of the run, and the flags that
// the window thread, the player thread and the playlist thread share.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/decoder/decoder_state.hpp"
#include "core/unpack/output_format.hpp"

namespace zarrow::win {

// The program's one decoder; its noise tables follow the process's noise history.
extern DecoderState playerDecoder;

// What the run produces; written by preparePlayback before the player thread starts.
extern OutputFormat outputFormat;

// Set while a run is under way: by the play command before the player thread is created,
// cleared by the player thread as its last act.
extern std::atomic<int> playerBusy;
// Set while the wave output is paused; cleared by resume, by a new run and at the end of a run.
extern std::atomic<int> paused;
// Asks the run under way to end; read by the player thread between frames and in its waits.
extern std::atomic<bool> stopRequest;
// Set by a successful preparePlayback, cleared by releaseDecoder.
extern std::atomic<int> decoderReady;

// The settings a run reads, taken when it starts, so the player thread never reads the
// settings record that the windows change.
struct RunSettings {
    int priority = 0; // 0 Normal, 1 High, 2 Highest
    bool unpackToFile = false;
    bool askName = false;
};
extern RunSettings runSettings;

// Held while the Equalizer window changes the bands in the settings and applies them, and
// while a run, started from the window thread or the playlist player's, applies them: so a run
// reads whole settings, and two threads never rebuild the decoder's table at once.
extern std::mutex equalizerLock;

// Sets stopRequest and wakes the player thread if it waits for the device.
void requestStop();

} // namespace zarrow::win
