// Stands in for the player until playback is built: nothing plays, and preparing a run only
// works out the frame counters the decoder's set-up would give, so that the position bar and
// the status display already show the open file. The wave output (closeWaveOutput) comes from
// win/player/ already. Delete this file when the rest of win/player/ lands.

#include "win/app/player_link.hpp"

#include <algorithm>
#include <atomic>

#include "win/container/stream_file.hpp"
#include "win/settings/registry_settings.hpp"

namespace zarrow::win {

namespace {

int32_t frameCount = 0;
int32_t streamFrameLength = 0;
std::atomic<int32_t> nextFrame{0};

} // namespace

void preparePlayback()
{
    releaseDecoder();
    if (!parseStreamHeader())
        return;
    const int32_t streamShift = streamInfo.streamRateShift;
    if (streamShift > 2)
        return; // the decoder takes no such stream
    const bool wholeSource = playerSettings.file.unpackToFile &&
                             (playerSettings.file.fileType == 0 || playerSettings.file.fileType > 3);
    const int32_t rateShift = wholeSource ? streamShift : std::min<int32_t>(playerSettings.output.speed, streamShift);
    const int64_t samples = std::max(0, streamInfo.sampleFrames >> (streamShift - rateShift));
    const int64_t frameLength = int64_t{1} << (rateShift + 13);
    frameCount = static_cast<int32_t>((samples + frameLength - 1) / frameLength);
    streamFrameLength = 1 << (streamShift + 13);
    nextFrame = 0;
}

void playCommand(HWND) {}

bool isPlaying() { return false; }

void stopAndWait() {}

void releaseDecoder() {}

FrameCounters frameCounters() { return {frameCount, streamFrameLength, nextFrame.load(std::memory_order_relaxed)}; }

int32_t seekTo(int32_t frame)
{
    const int32_t kept = std::max(0, std::min(frame, frameCount));
    nextFrame.store(kept, std::memory_order_relaxed);
    return kept;
}

} // namespace zarrow::win
