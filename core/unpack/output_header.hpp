#pragma once
// Headers of the ".WAV" (RIFF WAVE PCM, little-endian) and ".AU" (".snd" mu-law, big-endian)
// output files, and the fields that state the data length.

#include <array>
#include <cstdint>
#include <optional>

#include "core/unpack/output_format.hpp"

namespace zarrow {

inline constexpr int kWavHeaderSize = 44;
inline constexpr int kAuHeaderSize = 28;

// The largest data length both headers can state: the RIFF size (36 + length) is 32 bits.
inline constexpr int64_t kMaxHeaderDataLength = 0xFFFFFFFFll - 36;

// Data bytes of a run of `frames` samples per channel: bytesPerSample x channels x frames.
int64_t outputDataLength(const OutputFormat& format, int64_t frames);

// The header for a run with this data length, or nothing when the length does not fit
// (above kMaxHeaderDataLength or negative). Its size is kAuHeaderSize for mu-law, else
// kWavHeaderSize; the unused tail of the array is zero.
struct OutputHeader {
    std::array<uint8_t, kWavHeaderSize> bytes{};
    int size = 0;
};
std::optional<OutputHeader> makeOutputHeader(const OutputFormat& format, int64_t dataLength);

// A field of a written header to overwrite so that it states another data length.
struct HeaderField {
    int offset = 0;
    std::array<uint8_t, 4> bytes{};
};
struct LengthFields {
    std::array<HeaderField, 2> fields{};
    int count = 0;
};
// The length fields for dataLength (0..kMaxHeaderDataLength): RIFF size and data size of a
// WAV header, the data size of an AU header.
LengthFields headerLengthFields(const OutputFormat& format, int64_t dataLength);

} // namespace zarrow
