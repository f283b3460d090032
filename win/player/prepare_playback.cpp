// The prepare step and the decoder's frame counters as the position bar and the status
// display see them.

#include <algorithm>
#include <atomic>

#include "win/app/message_boxes.hpp"
#include "win/app/player_link.hpp"
#include "win/container/stream_file.hpp"
#include "win/player/player_state.hpp"
#include "win/settings/registry_settings.hpp"

namespace zarrow::win {

namespace {

// The counters of the last prepared file; 0 when it could not be prepared, so that a file the
// decoder refuses never shows the length of the file before it.
std::atomic<int32_t> preparedFrameCount{0};
std::atomic<int32_t> preparedStreamFrameLength{0};

void forgetCounters()
{
    preparedFrameCount = 0;
    preparedStreamFrameLength = 0;
}

} // namespace

void preparePlayback()
{
    releaseDecoder();
    if (!parseStreamHeader()) {
        forgetCounters();
        return;
    }
    const bool unpackToFile = playerSettings.file.unpackToFile != 0;
    OutputFormat format = deriveOutputFormat(streamInfo, playerSettings, unpackToFile);
    const bool downmix = runDownmixesToMono(playerSettings, unpackToFile);
    const int result = playerDecoder.decoderSetUp(
        {streamInfo.streamData, static_cast<size_t>(streamInfo.streamBytes)}, format.sampleFrames,
        streamInfo.streamRateShift, format.rateShift, streamInfo.channels, downmix, streamInfo.bandLayout);
    if (result != kSetUpOk) {
        forgetCounters();
        // The header parse accepts values the decoder cannot take (three channels, say).
        showPlayerMessage(result == kSetUpNoMemory ? "Sorry, not enough memory to play" : "Bad file format\n");
        return;
    }
    outputFormat = format;
    preparedFrameCount = playerDecoder.frameCount;
    preparedStreamFrameLength = playerDecoder.streamFrameLength;
    decoderReady = 1;
}

void releaseDecoder()
{
    if (decoderReady.exchange(0))
        playerDecoder.decoderFree();
}

FrameCounters frameCounters()
{
    return {preparedFrameCount.load(), preparedStreamFrameLength.load(), playerDecoder.nextFrame()};
}

int32_t seekTo(int32_t frame) { return playerDecoder.decoderSeek(std::clamp(frame, 0, preparedFrameCount.load())); }

} // namespace zarrow::win
