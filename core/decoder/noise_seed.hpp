#pragma once
// The state of the noise generator that fills the decoder's noise phasor tables.

#include <atomic>
#include <cstdint>

namespace zarrow {

// Every set-up advances the generator by 3072 steps and the noise tables depend on it, so tools
// that decode files independently hand in a fresh one (seed 0).
struct NoiseSeed {
    std::atomic<uint32_t> value{0};
};

// The generator state that belongs to the process: 0 at program start, never reset.
NoiseSeed& processNoiseSeed();

} // namespace zarrow
