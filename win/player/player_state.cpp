/*
 * Defines the player state that the three threads share, and the stop request.
 */
#include "win/player/player_state.hpp"

#include "win/player/wave_output.hpp"

namespace zarrow::win {

DecoderState playerDecoder;
OutputFormat outputFormat;
std::atomic<int> playerBusy{0};
std::atomic<int> paused{0};
std::atomic<bool> stopRequest{false};
std::atomic<int> decoderReady{0};
RunSettings runSettings;
std::mutex equalizerLock;

void requestStop()
{
    // Set before the wake, so a woken thread sees it.
    stopRequest = true;
    wakePlayer();
}

} // namespace zarrow::win
