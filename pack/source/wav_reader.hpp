#pragma once
// RIFF WAVE sources: PCM, 8-bit unsigned or 16-bit signed, mono or stereo. Every "data" chunk
// becomes a segment; all other chunks, pad bytes and trailing bytes stay raw.

#include "pack/source/source_file.hpp"

namespace zarrow::pack {

bool looksLikeWav(std::span<const uint8_t> bytes);
// Fills sampleRate, channels and segments. Throws SourceError.
void readWavLayout(SourceFile& source);

} // namespace zarrow::pack
