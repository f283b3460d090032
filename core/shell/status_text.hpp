#pragma once
// The times and the bit rate the status display shows, also printed by the command-line tool.
// A sample rate of 0 or less, or a stream of no frames, leaves nothing to divide by: the
// values then read as dashes.

#include <cstdint>
#include <optional>
#include <string>

namespace zarrow {

// Whole seconds of `frames` frames of frameLength samples at sampleRate Hz, or nothing when
// the rate is not positive.
std::optional<int64_t> playingSeconds(int64_t frames, int64_t frameLength, int64_t sampleRate);

// kbit/s of a stream of streamBytes over frameCount frames: (bytes x rate / 125) / samples,
// truncating. Nothing when the rate is not positive or there are no samples.
std::optional<int64_t> bitRateKbps(int64_t streamBytes, int64_t sampleRate, int64_t frameCount, int64_t frameLength);

// "%d min %02d sec", or "-- min -- sec".
std::string formatDuration(int64_t frameCount, int64_t frameLength, int64_t sampleRate);
// "%d:%02d", or "-:--".
std::string formatPosition(int64_t frame, int64_t frameLength, int64_t sampleRate);
// The kbit/s as a number, or "--".
std::string formatBitRate(int64_t streamBytes, int64_t sampleRate, int64_t frameCount, int64_t frameLength);

} // namespace zarrow
