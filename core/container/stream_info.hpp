#pragma once
// The Zarrow file header as read from the "fmt ", "file", "raw " and "zrst" chunks.

#include <array>
#include <cstdint>

namespace zarrow {

// One stretch of audio samples inside the packed source file.
struct SegmentEntry {
    int32_t bytesPerSample = 0; // 1, or anything else meaning 2
    int32_t encoding = 0;       // 0 unsigned PCM, 1 signed PCM, 2 G.711 mu-law, other: delta-coded
    int32_t offset = 0;         // byte position of the segment in the source file
    int32_t length = 0;         // length of the segment in bytes
};

inline constexpr int kMaxSegments = 256;
inline constexpr int kSourceNameSize = 257; // 256 characters and the terminator

struct StreamInfo {
    int32_t sampleFrames = 0;    // samples per channel at the stream's own rate
    uint8_t streamRateShift = 0; // 0, 1, 2: 11025, 22050, 44100 Hz streams
    uint8_t channels = 0;
    uint8_t bandLayout = 0;
    uint8_t version = 0;
    int32_t sampleRate = 0;
    int32_t segmentCount = 0;
    std::array<SegmentEntry, kMaxSegments> segments{};
    char sourceName[kSourceNameSize] = {};
    int32_t rawLength = 0;       // non-audio bytes of the source file still to produce
    int32_t rawStreamOffset = 0; // file offset of the next packed raw byte
    int32_t streamBytes = 0;     // bytes of the "zrst" body in the file
    int32_t statedStreamBytes = 0; // the body size the chunk states: more than streamBytes when the file is cut short
    const uint8_t* streamData = nullptr; // first byte of the "zrst" body, inside the file bytes
};

} // namespace zarrow
