#pragma once
// A Zarrow file from a source file: the encoded stream of its audio laid out with the gaps an
// "Original" unpack drops, its segments and name, and its other bytes packed.

#include <cstdint>
#include <vector>

#include "pack/encoder/stream_encoder.hpp"
#include "pack/source/source_file.hpp"

namespace zarrow::pack {

struct PackedFile {
    std::vector<uint8_t> bytes;
    EncodedStream stream; // its format, frames and atoms (bytes moved into the file)
};

// Throws SourceError for a rate the format cannot carry.
PackedFile packSource(const SourceFile& source, const EncoderOptions& options, const EncodeProgress& progress = {});

} // namespace zarrow::pack
