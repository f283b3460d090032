#pragma once
// Header parse of a Zarrow file held in memory (a mapped file or a buffer).

#include <cstdint>
#include <span>

#include "core/container/stream_info.hpp"

namespace zarrow {

enum class HeaderResult {
    Ok,                 // StreamInfo filled
    BadFormat,          // not RIFF/ZRit, a chunk missing, or a chunk that lies about its size
    UnsupportedVersion, // version byte not 1; channels and sampleRate keep their previous values
};

// The text the user is shown for a failed parse ("Bad file format\n", ...); null for Ok.
const char* headerMessage(HeaderResult result);

// Reads the four chunks in order into info. Never reads outside file.
HeaderResult parseContainerHeader(std::span<const uint8_t> file, StreamInfo& info);

} // namespace zarrow
