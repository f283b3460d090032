#pragma once
// The band layout for a stream: the one with the fewest bands whose triangular envelope follows
// the sound's short-time spectra within 1 dB (RMS) of the finest layout's fit.

#include <cstdint>
#include <vector>

namespace zarrow::pack {

// channels: one signal per channel (16-bit units), all of one length; binCount W = 64 << p.
int chooseBandLayout(const std::vector<std::vector<float>>& channels, int binCount);

// The RMS distance in dB between the spectra and their envelope in each layout 0..4.
std::vector<double> layoutFitErrors(const std::vector<std::vector<float>>& channels, int binCount);

} // namespace zarrow::pack
