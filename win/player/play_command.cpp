// The play command (start, pause, resume) and the stop that other commands use.

#include <mutex>

#include "win/app/player_link.hpp"
#include "win/player/play_labels.hpp"
#include "win/player/player_state.hpp"
#include "win/player/player_thread.hpp"
#include "win/player/wave_output.hpp"
#include "win/settings/registry_settings.hpp"

namespace zarrow::win {

namespace {

// Play commands come from the window thread and the playlist player's thread; one at a time.
std::mutex commandLock;

// Starts where the position bar stands: the set-up puts the position back to 0.
void startRun(HWND window)
{
    closeEndedPlayerThread();
    const int32_t position = playerDecoder.nextFrame();
    preparePlayback();
    seekTo(position);
    runSettings = RunSettings{playerSettings.output.priority, playerSettings.file.unpackToFile != 0,
                              playerSettings.file.askName != 0};
    {
        // Applied here rather than on the player thread, so that a band the user moves from now
        // on is not overwritten by bands taken a moment before.
        const std::lock_guard lock(equalizerLock);
        playerDecoder.updateEqualizer(playerSettings.equalizer.bands);
    }
    // Cleared before the run counts as under way, so no stop asked for from now on is lost.
    stopRequest = false;
    paused = 0;
    playerBusy = 1;
    announcePlayState(window);
    if (!startPlayerThread(window)) {
        playerBusy = 0;
        announcePlayState(window);
    }
}

} // namespace

void playCommand(HWND window)
{
    const std::lock_guard lock(commandLock);
    if (!playerBusy) {
        startRun(window);
    } else if (!paused) {
        paused = 1;
        announcePlayState(window);
        pauseWaveOutput();
    } else {
        paused = 0;
        announcePlayState(window);
        resumeWaveOutput();
    }
}

bool isPlaying() { return playerBusy != 0; }

void stopAndWait()
{
    if (playerBusy)
        stopPlayerThread();
    closeEndedPlayerThread();
}

} // namespace zarrow::win
