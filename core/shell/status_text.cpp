/*
 * Computes whole playing seconds and a truncated kbit/s figure from frame counts, frame length and
 * sample rate, each returned as an optional that is empty when a divisor would be zero or
 * negative. The format functions build their text from those optionals and fall back to dashes
 * when one is empty.
 */
#include "core/shell/status_text.hpp"

#include <cstdio>

namespace zarrow {

std::optional<int64_t> playingSeconds(int64_t frames, int64_t frameLength, int64_t sampleRate)
{
    if (sampleRate <= 0)
        return std::nullopt;
    // Multiplies before dividing so only the final result is truncated: 100 frames x 1152 samples
    // / 44100 Hz = 115200 / 44100 = 2 seconds.
    return frames * frameLength / sampleRate;
}

std::optional<int64_t> bitRateKbps(int64_t streamBytes, int64_t sampleRate, int64_t frameCount, int64_t frameLength)
{
    const int64_t samples = frameCount * frameLength;
    if (sampleRate <= 0 || samples <= 0)
        return std::nullopt;
    // Bytes x 8 / 1000 is bytes / 125. For example, 160000 bytes, 44100 Hz and 115200 samples give
    // 7056000000 / 125 = 56448000, and 56448000 / 115200 = 490.
    return streamBytes * sampleRate / 125 / samples;
}

std::string formatDuration(int64_t frameCount, int64_t frameLength, int64_t sampleRate)
{
    const auto seconds = playingSeconds(frameCount, frameLength, sampleRate);
    if (!seconds)
        return "-- min -- sec";
    char text[48];
    // %02lld pads the seconds, so 125 seconds reads "2 min 05 sec".
    std::snprintf(text, sizeof text, "%lld min %02lld sec", static_cast<long long>(*seconds / 60),
                  static_cast<long long>(*seconds % 60));
    return text;
}

std::string formatPosition(int64_t frame, int64_t frameLength, int64_t sampleRate)
{
    const auto seconds = playingSeconds(frame, frameLength, sampleRate);
    if (!seconds)
        return "-:--";
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(*seconds / 60),
                  static_cast<long long>(*seconds % 60));
    return text;
}

std::string formatBitRate(int64_t streamBytes, int64_t sampleRate, int64_t frameCount, int64_t frameLength)
{
    const auto kbps = bitRateKbps(streamBytes, sampleRate, frameCount, frameLength);
    return kbps ? std::to_string(*kbps) : "--";
}

} // namespace zarrow
