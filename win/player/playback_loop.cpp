#include "win/player/playback_loop.hpp"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>

#include "win/app/main_window.hpp"
#include "win/app/status_display.hpp"
#include "win/player/pcm_samples.hpp"
#include "win/player/player_state.hpp"
#include "win/player/wave_output.hpp"

namespace zarrow::win {

namespace {

// Waiting for the device needs no more than normal priority; decoding gets the configured one.
template <typename Wait>
auto atNormalPriority(int configuredPriority, Wait wait)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    const auto result = wait();
    SetThreadPriority(GetCurrentThread(), configuredPriority);
    return result;
}

// The position bar follows unless the user holds its thumb. Posted, so the player never
// waits for the window thread.
void showPosition(int32_t frame)
{
    if (positionBarFollows)
        PostMessageA(positionBar, TBM_SETPOS, TRUE, frame);
    refreshStatusTime();
}

} // namespace

void playbackLoop(int configuredPriority)
{
    const int32_t channels = outputFormat.channels;
    const int32_t frameLength = playerDecoder.frameLength;
    const int bits = openWaveOutput(channels, outputFormat.sampleRate, channels * frameLength);
    if (bits < 0)
        return;

    const int64_t frameSamples = int64_t{channels} * frameLength;
    const int64_t runSamples = int64_t{channels} * outputFormat.sampleFrames;
    const int bytesPerSample = bits / 8;
    int current = 0;
    for (;;) {
        const int32_t frame = playerDecoder.nextFrame(); // a seek may change it at any time
        const int64_t done = frame * frameSamples;
        showPosition(frame);
        if (done >= runSamples || stopRequest)
            break;
        const int32_t* samples = playerDecoder.decodeFrame();
        if (!samples)
            break;
        // The last frame is converted whole, but only the run's samples are queued.
        const int64_t queued = std::min(frameSamples, runSamples - done);
        if (!atNormalPriority(configuredPriority, [&] { return waitForFreeBuffer(current, stopRequest); }))
            return;
        convertForDevice(samples, static_cast<size_t>(frameSamples), bits, waveBufferData(current));
        const auto bytes = static_cast<uint32_t>(queued * bytesPerSample);
        if (atNormalPriority(configuredPriority, [&] { return queueWaveBuffer(current, bytes, stopRequest); }) !=
            QueueResult::queued)
            return;
        current = 1 - current;
    }
    // Drain: the buffer written last finishes, unless a stop comes first.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    waitForFreeBuffer(1 - current, stopRequest);
}

} // namespace zarrow::win
