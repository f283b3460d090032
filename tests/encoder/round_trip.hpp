#pragma once
// Packing and "Original" unpacking in memory, through the real container, decoder and writer.

#include <cstdint>
#include <vector>

#include "pack/encoder/packer.hpp"
#include "pack/source/source_file.hpp"

namespace zarrow::pack::testing {

// The source file rebuilt from a Zarrow file, as zr unpack --type original writes it.
std::vector<uint8_t> unpackOriginal(const std::vector<uint8_t>& zarrowFile);

// A 16-bit (or 8-bit unsigned) PCM WAV of interleaved samples.
std::vector<uint8_t> pcmWav(const std::vector<int16_t>& samples, int channels, int rate, int bits);

// One channel of a source's first segment, as doubles in 16-bit units.
std::vector<double> channelOf(const SourceFile& source, int channel);

// Sines of the given frequencies (Hz) and amplitudes (16-bit units), `seconds` long.
std::vector<int16_t> sines(const std::vector<std::pair<double, double>>& partials, int rate, double seconds);

} // namespace zarrow::pack::testing
