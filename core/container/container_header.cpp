#include "core/container/container_header.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace zarrow {

const char* headerMessage(HeaderResult result)
{
    switch (result) {
    case HeaderResult::Ok: return nullptr;
    case HeaderResult::BadFormat: return "Bad file format\n";
    case HeaderResult::UnsupportedVersion: return "File is of unsupported version\n";
    }
    return "Bad file format\n";
}

namespace {

int32_t readLe32(const uint8_t* p)
{
    const uint32_t value = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                           uint32_t{p[3]} << 24;
    return static_cast<int32_t>(value);
}

// A chunk body inside the file: its offset and size, both known to lie within the file.
struct ChunkBody {
    size_t offset;
    size_t size;
};

// Walks the chunks after the RIFF header. Each search begins where the previous chunk ended;
// chunks with other identifiers are skipped by their stated size, without padding.
struct ChunkCursor {
    std::span<const uint8_t> file;
    size_t position = 12;

    // The body of the next chunk with this identifier, or nothing when the search runs off
    // the end of the file or meets a chunk whose size is negative or reaches past the end.
    // With cutShort, the sought chunk itself may reach past the end, as the last chunk of an
    // interrupted download does: its body is then the bytes present.
    std::optional<ChunkBody> findChunk(const char (&id)[5], bool cutShort = false)
    {
        while (file.size() - position >= 8) {
            const uint8_t* header = file.data() + position;
            const int32_t size = readLe32(header + 4);
            const size_t present = file.size() - position - 8;
            const bool sought = std::memcmp(header, id, 4) == 0;
            if (size < 0 || (static_cast<size_t>(size) > present && !(sought && cutShort)))
                return std::nullopt;
            const ChunkBody body{position + 8, std::min(static_cast<size_t>(size), present)};
            position = body.offset + body.size;
            if (sought)
                return body;
        }
        return std::nullopt;
    }
};

// Each token of the packed raw bytes begins with one flag bit; a copy (17 bits) yields at most
// 64 bytes. Every token must begin inside the packed body, so a body of n bytes yields at most
// 64 bytes for each 17 bits begun.
int64_t maxRawLength(size_t packedBytes)
{
    const int64_t bits = static_cast<int64_t>(packedBytes) * 8;
    return (bits + 16) / 17 * 64;
}

// The fewest bits a frame can take: its 32-bit sync and four 4-bit "keep the last tree"
// descriptions. Trees of single leaves then read nothing for the envelopes, and a gap symbol
// beyond the extra-bits range ends every atom list without reading. The last frame needs only
// its sync: reads past the end repeat the last word.
constexpr int64_t kSyncBits = 32;
constexpr int64_t kLeastFrameBits = kSyncBits + 4 * 4;

// The most frames a stream of this many bytes can hold, each frame as small as it can be.
int64_t maxFrames(size_t streamBytes)
{
    const int64_t bits = static_cast<int64_t>(streamBytes / 2) * 16;
    return bits < kSyncBits ? 0 : (bits - kSyncBits) / kLeastFrameBits + 1;
}

// Whether the stream can hold the frames the sample count asks for. A frame holds 2^13 samples
// per step of the stream's rate; an order the decoder refuses is left to it.
bool streamHoldsSamples(const StreamInfo& info)
{
    const int32_t order = std::min<int32_t>(info.streamRateShift, 2);
    const int64_t frameSamples = int64_t{1} << (order + 13);
    const int64_t frames = (int64_t{info.sampleFrames} + frameSamples - 1) / frameSamples;
    return frames <= maxFrames(static_cast<size_t>(info.streamBytes));
}

// Bytes of a rebuilt source file that nothing in the file stands for: the rebuild fills raw
// bytes the "raw " chunk does not hold, and samples the stream does not have, so that a file
// whose parts disagree a little still comes out with every byte at its place. More than this
// and the segment table is not a damaged one but a bomb.
constexpr int64_t kMadeUpBytes = int64_t{1} << 20;

// Whether the segments ask for at most kMadeUpBytes beyond what the file holds. The rebuild
// writes forwards, a segment that reaches back starting where the output stands: the bytes
// before each segment are raw bytes, and the segments take decoded samples, at most two bytes
// each, of which the stream has channels x sampleFrames.
bool segmentsFit(const StreamInfo& info)
{
    int64_t position = 0, rawNeeded = 0, audioBytes = 0;
    for (int32_t i = 0; i < info.segmentCount; ++i) {
        const SegmentEntry& s = info.segments[static_cast<size_t>(i)];
        const int64_t start = std::max<int64_t>(s.offset, position);
        const int64_t end = std::max<int64_t>(int64_t{s.offset} + s.length, start);
        rawNeeded += start - position;
        audioBytes += end - start;
        position = end;
    }
    const int64_t decodedBytes = 2 * int64_t{info.channels} * std::max(0, info.sampleFrames);
    return std::max<int64_t>(0, rawNeeded - info.rawLength) + std::max<int64_t>(0, audioBytes - decodedBytes) <=
           kMadeUpBytes;
}

HeaderResult parseFmt(std::span<const uint8_t> file, ChunkBody body, StreamInfo& info)
{
    if (body.size < 12)
        return HeaderResult::BadFormat;
    const uint8_t* b = file.data() + body.offset;
    info.sampleFrames = readLe32(b);
    info.streamRateShift = b[4];
    info.bandLayout = b[6];
    info.version = b[7];
    if (info.version != 1)
        return HeaderResult::UnsupportedVersion;
    info.channels = b[5];
    info.sampleRate = readLe32(b + 8);
    return HeaderResult::Ok;
}

bool parseFile(std::span<const uint8_t> file, ChunkBody body, StreamInfo& info)
{
    if (body.size < 4)
        return false;
    const uint8_t* b = file.data() + body.offset;
    const int32_t count = readLe32(b);
    if (count < 0 || count > kMaxSegments || body.size - 4 < size_t{16} * count)
        return false;
    info.segmentCount = count;
    info.segments = {};
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* e = b + 4 + 16 * i;
        info.segments[i] = {readLe32(e), readLe32(e + 4), readLe32(e + 8), readLe32(e + 12)};
    }
    // The name runs to its terminator or to the end of the body.
    const uint8_t* name = b + 4 + 16 * size_t(count);
    const uint8_t* bodyEnd = b + body.size;
    const size_t nameLength = static_cast<size_t>(std::find(name, bodyEnd, 0) - name);
    if (nameLength > kSourceNameSize - 1)
        return false;
    std::fill(std::begin(info.sourceName), std::end(info.sourceName), '\0');
    std::memcpy(info.sourceName, name, nameLength);
    return true;
}

bool parseRaw(std::span<const uint8_t> file, ChunkBody body, StreamInfo& info)
{
    if (body.size < 4)
        return false;
    const int32_t rawLength = readLe32(file.data() + body.offset);
    if (rawLength < 0 || rawLength > maxRawLength(body.size - 4))
        return false;
    // Read positions are 32-bit: the packed bytes must start below 2^31.
    if (body.offset + 4 > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    info.rawLength = rawLength;
    info.rawStreamOffset = static_cast<int32_t>(body.offset + 4);
    return true;
}

} // namespace

HeaderResult parseContainerHeader(std::span<const uint8_t> file, StreamInfo& info)
{
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "ZRit", 4) != 0)
        return HeaderResult::BadFormat;

    // Parse into a copy so that a rejected file leaves the caller's record as it was.
    StreamInfo parsed = info;
    ChunkCursor cursor{file};

    const auto fmt = cursor.findChunk("fmt ");
    if (!fmt)
        return HeaderResult::BadFormat;
    const HeaderResult fmtResult = parseFmt(file, *fmt, parsed);
    if (fmtResult == HeaderResult::UnsupportedVersion) {
        // The rejected stream's fields are kept, but not its channels and rate: the status
        // display goes on showing those of the last accepted file.
        info.sampleFrames = parsed.sampleFrames;
        info.streamRateShift = parsed.streamRateShift;
        info.bandLayout = parsed.bandLayout;
        info.version = parsed.version;
        return fmtResult;
    }
    if (fmtResult != HeaderResult::Ok)
        return fmtResult;

    const auto fileBody = cursor.findChunk("file");
    if (!fileBody || !parseFile(file, *fileBody, parsed))
        return HeaderResult::BadFormat;

    const auto raw = cursor.findChunk("raw ");
    if (!raw || !parseRaw(file, *raw, parsed))
        return HeaderResult::BadFormat;

    // A stream cut short is played as far as it goes; the sample count must still fit into
    // the bytes that are there, and the segments into the raw bytes and the samples, so that a
    // few bytes never stand for hours of output or gigabytes of rebuilt file.
    const auto stream = cursor.findChunk("zrst", true);
    if (!stream)
        return HeaderResult::BadFormat;
    parsed.streamBytes = static_cast<int32_t>(stream->size);
    parsed.statedStreamBytes = readLe32(file.data() + stream->offset - 4);
    parsed.streamData = file.data() + stream->offset;
    if (!streamHoldsSamples(parsed) || !segmentsFit(parsed))
        return HeaderResult::BadFormat;

    info = parsed;
    return HeaderResult::Ok;
}

} // namespace zarrow
