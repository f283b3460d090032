#pragma once
// Envelope tracks: the 64 level bytes of one band over a frame (0 = silent, else level + 1),
// coded as a start value and (run, change) pairs whose runs add up to exactly 63. The decoder
// fills the steps of a run by straight-line interpolation from the value before it,
// truncating towards zero, and lands on the new value at the run's last step.

#include <array>
#include <cstdint>
#include <vector>

namespace zarrow::pack {

inline constexpr int kEnvelopeSteps = 64;
inline constexpr int kMaxEnvelopeRun = kEnvelopeSteps - 1;

using EnvelopeSteps = std::array<uint8_t, kEnvelopeSteps>;

struct EnvelopeRun {
    int run = 1;    // 1..63 steps
    int change = 0; // added to the value before the run
    bool operator==(const EnvelopeRun&) const = default;
};

struct EnvelopeTrack {
    int start = 0;
    std::vector<EnvelopeRun> runs; // runs add up to 63
};

// Step k (1..run) of a run from `from` to `to`: from + k * (to - from) / run, truncating.
inline int interpolatedStep(int from, int to, int k, int run) { return from + k * (to - from) / run; }

// An exact coding of the steps with the fewest pairs. A run of 1 always reproduces its step,
// so every sequence has one.
EnvelopeTrack encodeEnvelope(const EnvelopeSteps& steps);

} // namespace zarrow::pack
