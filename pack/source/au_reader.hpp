#pragma once
// Sun/NeXT AU sources: 8-bit mu-law or 8-bit linear, mono or stereo. The sample data is one
// segment; the header with its annotation and any bytes after the stated data stay raw.

#include "pack/source/source_file.hpp"

namespace zarrow::pack {

bool looksLikeAu(std::span<const uint8_t> bytes);
// Fills sampleRate, channels and segments. Throws SourceError.
void readAuLayout(SourceFile& source);

} // namespace zarrow::pack
