#pragma once
// What a run produces: derived from the stream header and the settings before every run, and
// shared by the player, the file writers and the command-line tool.

#include <cstdint>

#include "core/container/stream_info.hpp"
#include "core/settings/player_settings.hpp"

namespace zarrow {

// Sample encodings of the output files and of the source file's segments.
inline constexpr int32_t kEncodingUnsigned = 0;
inline constexpr int32_t kEncodingSigned = 1;
inline constexpr int32_t kEncodingMuLaw = 2; // any other value: delta-coded signed PCM

// File types of PlayerSettings::file.fileType.
inline constexpr uint8_t kFileTypeOriginal = 0;
inline constexpr uint8_t kFileTypeWav8 = 1;
inline constexpr uint8_t kFileTypeWav16 = 2;
inline constexpr uint8_t kFileTypeAu = 3;

struct OutputFormat {
    int32_t rateShift = 0;      // rate step of the run, 0..streamRateShift
    int32_t sampleFrames = 0;   // samples per channel that the run produces
    int32_t sampleRate = 0;     // Hz
    int32_t channels = 0;       // 1 when the decoder downmixes, else the stream's
    int32_t rebuildMode = 0;    // 1: an unpack run rebuilds the source file ("Original")
    int32_t bytesPerSample = 1; // 1 or 2; not used in rebuild mode
    int32_t sampleEncoding = 0; // kEncodingUnsigned, kEncodingSigned or kEncodingMuLaw; not used in rebuild mode
};

// The run's format. unpackToFile: the run writes a file rather than playing. A file type
// other than 1..3 rebuilds the source file; such an unpack run ignores speed and Mono and
// produces the stream's own rate and channel count. In rebuild mode bytesPerSample and
// sampleEncoding keep their defaults.
OutputFormat deriveOutputFormat(const StreamInfo& info, const PlayerSettings& settings, bool unpackToFile);

// Whether the decoder is set up to mix down to mono for this run.
bool runDownmixesToMono(const PlayerSettings& settings, bool unpackToFile);

} // namespace zarrow
