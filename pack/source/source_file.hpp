#pragma once
// Source files for packing: the audio found in a RIFF WAVE or Sun/NeXT AU file, described as
// segments of the file, and every other byte kept as it stands.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/container/stream_info.hpp"

namespace zarrow::pack {

// A source the packer cannot take; what() is one line for the user.
class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SourceFile {
    std::string sourceName; // the file's own name, without directories
    int32_t sampleRate = 0;
    int32_t channels = 0;   // 1 or 2
    // In ascending offset order, not overlapping, none empty. Each holds whole samples.
    std::vector<SegmentEntry> segments;
    std::vector<uint8_t> bytes;    // the whole source file
    std::vector<uint8_t> rawBytes; // the bytes outside all segments, in file order
};

// Reads a WAV or AU file held in memory. name: the path or name it came from; only its last
// component is kept. Throws SourceError for anything the format cannot carry.
SourceFile readSourceFile(std::vector<uint8_t> bytes, std::string_view name);

// The last component of a path ('/' and, for names from Windows, '\\' separate directories).
std::string baseName(std::string_view path);

// The samples of one segment as 16-bit values, interleaved as stored.
std::vector<int16_t> segmentSamples(const SourceFile& source, const SegmentEntry& segment);

// Sample value of one G.711 mu-law code.
int16_t muLawToLinear(uint8_t code);

} // namespace zarrow::pack
