#include "pack/stream/envelope_track.hpp"

#include <cstddef>
#include <limits>

namespace zarrow::pack {

namespace {

// True when a run from step `first` to step `first + run` reproduces every step between.
bool runFits(const EnvelopeSteps& steps, int first, int run)
{
    const int from = steps[static_cast<size_t>(first)];
    const int to = steps[static_cast<size_t>(first + run)];
    for (int k = 1; k < run; ++k) {
        if (interpolatedStep(from, to, k, run) != steps[static_cast<size_t>(first + k)])
            return false;
    }
    return true;
}

} // namespace

EnvelopeTrack encodeEnvelope(const EnvelopeSteps& steps)
{
    // pairs[s]: fewest pairs that code steps s..63 given step s; bestRun[s]: the first run of them.
    // Longer runs win ties, so flat stretches stay one pair.
    std::array<int, kEnvelopeSteps> pairs{};
    std::array<int, kEnvelopeSteps> bestRun{};
    for (int s = kMaxEnvelopeRun - 1; s >= 0; --s) {
        pairs[static_cast<size_t>(s)] = std::numeric_limits<int>::max();
        for (int run = kMaxEnvelopeRun - s; run >= 1; --run) {
            const int total = pairs[static_cast<size_t>(s + run)] + 1;
            if (total < pairs[static_cast<size_t>(s)] && runFits(steps, s, run)) {
                pairs[static_cast<size_t>(s)] = total;
                bestRun[static_cast<size_t>(s)] = run;
            }
        }
    }
    EnvelopeTrack track;
    track.start = steps[0];
    for (int s = 0; s < kMaxEnvelopeRun;) {
        const int run = bestRun[static_cast<size_t>(s)];
        track.runs.push_back({run, steps[static_cast<size_t>(s + run)] - steps[static_cast<size_t>(s)]});
        s += run;
    }
    return track;
}

} // namespace zarrow::pack
