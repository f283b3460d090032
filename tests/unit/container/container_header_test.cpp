/*
 * Tests parseContainerHeader on files assembled chunk by chunk with the pack-side writer, then
 * cut, reordered or patched in place. Most parses go through a helper that copies the bytes into
 * an exact-size heap block, so any read past the end shows up under the address sanitizer, and
 * that clears streamData because it would point into the freed copy. Files are patched after
 * writing with chunkOffset and setLe32, so one size or count can lie while the rest stays valid.
 * Besides the result code, the tests check which StreamInfo fields a refused parse leaves alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/container/container_header.hpp"
#include "core/decoder/decoder_state.hpp"
#include "pack/stream/bit_writer.hpp"
#include "pack/container/raw_compressor.hpp"
#include "tests/unit/container/container_fixtures.hpp"

namespace zarrow {
namespace {

using pack::Chunk;
using test::ExactBytes;

// Parses a copy, not the caller's bytes; the caller's info is passed in so a test can see what a
// parse writes or keeps from an earlier one.
HeaderResult parse(std::span<const uint8_t> bytes, StreamInfo& info)
{
    const ExactBytes exact(bytes);
    const HeaderResult result = parseContainerHeader(exact.span(), info);
    info.streamData = nullptr; // points into the copy, which is gone
    return result;
}

// For cases where only the result code matters; each call uses a fresh StreamInfo.
HeaderResult parse(std::span<const uint8_t> bytes)
{
    StreamInfo info;
    return parse(bytes, info);
}

TEST(HeaderMessages, AreTheTextsTheUserSees)
{
    // Ok has no message, so callers get a null pointer rather than an empty text.
    EXPECT_EQ(headerMessage(HeaderResult::Ok), nullptr);
    EXPECT_STREQ(headerMessage(HeaderResult::BadFormat), "Bad file format\n");
    EXPECT_STREQ(headerMessage(HeaderResult::UnsupportedVersion), "File is of unsupported version\n");
}

TEST(ContainerHeader, ReadsEveryField)
{
    // Parsed directly, not through the copy, so streamData can be checked against this file's own
    // address below.
    const std::vector<uint8_t> file = test::sampleFile();
    StreamInfo info;
    ASSERT_EQ(parseContainerHeader(file, info), HeaderResult::Ok);

    EXPECT_EQ(info.sampleFrames, 132300);
    EXPECT_EQ(info.streamRateShift, 2);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.bandLayout, 3);
    EXPECT_EQ(info.version, 1);
    EXPECT_EQ(info.sampleRate, 44100);
    ASSERT_EQ(info.segmentCount, 2);
    for (int i = 0; i < 2; ++i) {
        const SegmentEntry& want = test::sampleSegments()[i];
        const SegmentEntry& got = info.segments[i];
        EXPECT_EQ(got.bytesPerSample, want.bytesPerSample);
        EXPECT_EQ(got.encoding, want.encoding);
        EXPECT_EQ(got.offset, want.offset);
        EXPECT_EQ(got.length, want.length);
    }
    EXPECT_STREQ(info.sourceName, test::sampleSourceName());

    // The raw stream in the file must match byte for byte what compressRaw makes of the sample raw
    // bytes.
    const std::vector<uint8_t> packed = pack::compressRaw(test::sampleRawBytes());
    EXPECT_EQ(info.rawLength, static_cast<int32_t>(test::sampleRawBytes().size()));
    // The packed raw stream starts 12 bytes into its chunk: the 8-byte chunk header, then the
    // 4-byte rawLength word that the lying-chunk cases patch at body offset 0.
    EXPECT_EQ(info.rawStreamOffset, static_cast<int32_t>(test::chunkOffset(file, "raw ") + 12));
    ASSERT_LE(info.rawStreamOffset + packed.size(), file.size());
    EXPECT_EQ(0, std::memcmp(file.data() + info.rawStreamOffset, packed.data(), packed.size()));

    // zrst is the last chunk and nothing is cut, so the present and stated byte counts agree and
    // the stream ends with the file.
    EXPECT_EQ(info.streamBytes, 29);
    EXPECT_EQ(info.statedStreamBytes, 29);
    EXPECT_EQ(info.streamData, file.data() + file.size() - 29);
}

// Chunk layouts the search must find its way through, and layouts it must refuse.
TEST(ContainerHeader, FindsTheFourChunksInOrderSkippingOthers)
{
    // A chunk with any identifier and a body of size bytes of 0xA5, for the parser to step over.
    const auto extra = [](const char* id, size_t size) {
        Chunk chunk{id, std::vector<uint8_t>(size, 0xA5)};
        return chunk;
    };
    // A skipped body that happens to contain a complete "fmt " chunk.
    Chunk decoy = pack::fmtChunk(1, 0, 1, 0, 8000);
    // The decoy's body is a whole container that holds a fmt chunk. It is found only if the parser
    // scans bytes instead of stepping from header to header by size.
    decoy = Chunk{"JUNK", pack::writeContainer(std::vector<Chunk>{decoy})};
    Chunk longFmt = pack::fmtChunk(132300, 2, 2, 3, 44100);
    // Three trailing bytes in fmt, which the parser must step over by the stated size.
    longFmt.body.insert(longFmt.body.end(), {9, 9, 9});

    const std::vector<Chunk> s = test::sampleChunks();
    const Chunk emptyStream{"zrst", {}};
    // A version-2 fmt. The last case shows this version is refused even when the other chunks are
    // missing.
    const Chunk version2 = pack::fmtChunk(132300, 2, 2, 3, 44100, 2);
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        HeaderResult expected;
    };
    const Case cases[] = {
        {"extra chunks of odd sizes before and between",
         {extra("LIST", 3), s[0], extra("note", 1), s[1], extra("pad ", 0), s[2], extra("x   ", 5), s[3]},
         HeaderResult::Ok},
        {"extra chunk after the last one", {s[0], s[1], s[2], s[3], extra("tail", 9)}, HeaderResult::Ok},
        {"a chunk id inside a skipped body is not a chunk", {decoy, s[0], s[1], s[2], s[3]}, HeaderResult::Ok},
        {"fmt body longer than 12 bytes", {longFmt, s[1], s[2], s[3]}, HeaderResult::Ok},
        {"empty zrst and no samples", {pack::fmtChunk(0, 2, 2, 3, 44100), s[1], s[2], emptyStream}, HeaderResult::Ok},
        {"file before fmt", {s[1], s[0], s[2], s[3]}, HeaderResult::BadFormat},
        {"zrst before raw", {s[0], s[1], s[3], s[2]}, HeaderResult::BadFormat},
        {"raw before file", {s[0], s[2], s[1], s[3]}, HeaderResult::BadFormat},
        {"no zrst", {s[0], s[1], s[2]}, HeaderResult::BadFormat},
        {"no chunks", {}, HeaderResult::BadFormat},
        {"version 2", {version2, s[1], s[2], s[3]}, HeaderResult::UnsupportedVersion},
        {"version 2 with the rest missing", {version2}, HeaderResult::UnsupportedVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = pack::writeContainer(c.chunks);
        StreamInfo info;
        EXPECT_EQ(parse(file, info), c.expected);
        // Only accepted files are checked for content. The stream size is taken from whichever
        // zrst the case holds, so the empty one must give 0.
        if (c.expected == HeaderResult::Ok) {
            EXPECT_EQ(info.sampleRate, 44100);
            EXPECT_STREQ(info.sourceName, test::sampleSourceName());
            EXPECT_EQ(info.rawLength, static_cast<int32_t>(test::sampleRawBytes().size()));
            const auto stream = std::find_if(c.chunks.begin(), c.chunks.end(),
                                             [](const Chunk& chunk) { return chunk.id == "zrst"; });
            EXPECT_EQ(info.streamBytes, static_cast<int32_t>(stream->body.size()));
        }
    }
}

TEST(ContainerHeader, RejectsNonZarrowFiles)
{
    // notRiff breaks the first byte of the 12-byte header and notZrit its last; the 11-byte text
    // stops one byte short of a whole header.
    std::vector<uint8_t> notRiff = test::sampleFile();
    notRiff[0] = 'r';
    std::vector<uint8_t> notZrit = test::sampleFile();
    notZrit[11] = 'T';
    const std::vector<uint8_t> cases[] = {notRiff, notZrit, {}, test::textBytes("RIFF\0\0\0\0ZRi")};
    for (const auto& file : cases)
        EXPECT_EQ(parse(file), HeaderResult::BadFormat);
}

// A cut before the stream's body is refused; a cut inside the stream keeps the bytes there, as
// long as they can still hold the sample count. Nothing is read past the cut.
TEST(ContainerHeader, CutFilesKeepTheStreamBytesPresent)
{
    std::vector<Chunk> chunks = test::sampleChunks();
    // At rate shift 0 one frame covers 8192 samples, so this count needs only the first frame's
    // 4-byte sync.
    chunks[0] = pack::fmtChunk(8192, 0, 1, 0, 11025); // one frame: its 4-byte sync is enough
    chunks[3] = pack::streamChunk(std::vector<uint8_t>(101, 0x5a));
    const std::vector<uint8_t> file = pack::writeContainer(chunks);
    // Start of the zrst body: its chunk's offset plus the 8-byte chunk header.
    const size_t body = test::chunkOffset(file, "zrst") + 8;
    int accepted = 0;
    for (size_t length = 0; length <= file.size(); ++length) {
        SCOPED_TRACE(length);
        StreamInfo info;
        const HeaderResult result = parse(std::span(file).first(length), info);
        // Every length short of the sync is refused, including cuts inside the earlier chunks.
        if (length < body + 4) {
            EXPECT_EQ(result, HeaderResult::BadFormat);
            continue;
        }
        ASSERT_EQ(result, HeaderResult::Ok);
        // streamBytes counts what the cut left, and statedStreamBytes what the chunk header
        // claims.
        EXPECT_EQ(info.streamBytes, static_cast<int32_t>(length - body));
        EXPECT_EQ(info.statedStreamBytes, 101);
        EXPECT_EQ(info.rawLength, static_cast<int32_t>(test::sampleRawBytes().size()));
        ++accepted;
    }
    // zrst is written last, so the file ends 101 bytes after body, and the lengths from body + 4
    // to body + 101 are 98 accepted cuts.
    EXPECT_EQ(accepted, 98);
}

// The sample count is bounded by the frames the stream's words can hold: a frame takes at least
// its sync and four 4-bit tree fields (48 bits), the last one only its sync.
TEST(ContainerHeader, SampleCountIsBoundedByTheStream)
{
    // Words are 2 bytes, and an odd last byte counts for nothing. Each frame before the last takes
    // 3 words and the last takes 2. A frame holds 8192 samples shifted left by the rate shift.
    struct Case {
        const char* name;
        size_t streamBytes;
        uint8_t rateShift;
        int32_t largest; // the largest sample count accepted
    };
    // Traced: 6 bytes at shift 2 are 3 words, enough for a lone last frame but not for 3 + 2, so
    // 32768 samples. 4912 bytes are 2456 words, and 818 frames of 3 words plus a last of 2 use
    // exactly 2456, so 819 frames. 65536 * 6 + 4 bytes allow 65537 frames of 32768 samples, more
    // than 2^31 - 1, so the int32 maximum is accepted.
    const Case cases[] = {
        {"no stream", 0, 0, 0},
        {"an odd byte only", 1, 2, 0},
        {"three bytes: one word", 3, 1, 0},
        {"one sync", 4, 0, 8192},
        {"one sync and a word", 6, 2, 32768},
        {"two frames", 10, 0, 2 * 8192},
        {"two frames at 22050 Hz", 11, 1, 2 * 16384},
        {"4912 bytes: 819 frames", 4912, 0, 819 * 8192},
        {"the largest count at 44100 Hz", 65536 * 6 + 4, 2, 0x7fffffff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fileWith = [&](int32_t samples) {
            std::vector<Chunk> chunks = test::sampleChunks();
            // 44100 >> (2 - shift) pairs each shift with its rate: 11025, 22050 or 44100 Hz.
            chunks[0] = pack::fmtChunk(samples, c.rateShift, 2, 0, 44100 >> (2 - c.rateShift));
            chunks[3] = pack::streamChunk(std::vector<uint8_t>(c.streamBytes, 0));
            return pack::writeContainer(chunks);
        };
        EXPECT_EQ(parse(fileWith(c.largest)), HeaderResult::Ok);
        // At the int32 maximum there is no next count, since largest + 1 would overflow.
        if (c.largest < 0x7fffffff) {
            EXPECT_EQ(parse(fileWith(c.largest + 1)), HeaderResult::BadFormat);
        }
    }
}

// Chunks whose sizes, counts or lengths lie are refused instead of read past their bodies.
TEST(ContainerHeader, RejectsLyingChunks)
{
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    // An edit that overwrites the size field, 4 bytes into the header of the first chunk with this
    // id.
    const auto sizeOf = [](std::string_view id, uint32_t size) -> Edit {
        return [=](std::vector<uint8_t>& f) { test::setLe32(f, test::chunkOffset(f, id) + 4, size); };
    };
    // An edit that overwrites the little-endian word at offset in the body of the first chunk with
    // this id.
    const auto bodyWord = [](std::string_view id, size_t offset, uint32_t value) -> Edit {
        return [=](std::vector<uint8_t>& f) { test::setLe32(f, test::chunkOffset(f, id) + 8 + offset, value); };
    };
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        Edit edit;
    };
    const std::vector<Chunk> s = test::sampleChunks();
    const std::vector<Chunk> withExtra{s[0], Chunk{"LIST", {1, 2, 3}}, s[1], s[2], s[3]};
    const Edit none = [](std::vector<uint8_t>&) {};
    Chunk shortFmt = s[0];
    // One byte short of the 12-byte fmt body.
    shortFmt.body.resize(11);

    // 257 entries, one past the 256 that the largest-table test accepts.
    std::vector<SegmentEntry> tooMany(257, SegmentEntry{2, 1, 0, 2});
    const std::string name257(257, 'n');
    // Shorter than the 4-byte rawLength word that opens a raw body.
    Chunk rawTooShort{"raw ", {5, 0, 0}};
    // A 4-byte segment count of 0, then 257 name bytes with no terminator.
    Chunk nameWithoutTerminator{"file", std::vector<uint8_t>(4 + 257, 'n')};
    test::setLe32(nameWithoutTerminator.body, 0, 0);

    const Case cases[] = {
        {"fmt past the end", s, sizeOf("fmt ", 0x1000)},
        {"file chunk past the end", s, sizeOf("file", 0x10000)},
        {"raw chunk past the end", s, sizeOf("raw ", 0xfffffff0)},
        {"skipped chunk past the end", withExtra, sizeOf("LIST", 0x7ffffff0)},
        {"skipped chunk pointing back at itself", withExtra, sizeOf("LIST", uint32_t(-8))},
        {"skipped chunk with size -1", withExtra, sizeOf("LIST", uint32_t(-1))},
        {"zrst with a negative size", s, sizeOf("zrst", uint32_t(-7))},
        {"fmt body of 11 bytes", {shortFmt, s[1], s[2], s[3]}, none},
        {"257 segments", {s[0], pack::fileChunk(tooMany, "a"), s[2], s[3]}, none},
        {"segment count above 256", s, bodyWord("file", 0, 0x10001)},
        {"negative segment count", s, bodyWord("file", 0, uint32_t(-1))},
        {"segment count beyond the body", s, bodyWord("file", 0, 200)},
        {"file body of 3 bytes", {s[0], Chunk{"file", {0, 0, 0}}, s[2], s[3]}, none},
        {"name of 257 bytes", {s[0], pack::fileChunk({}, name257), s[2], s[3]}, none},
        {"name of 257 bytes, no terminator", {s[0], nameWithoutTerminator, s[2], s[3]}, none},
        {"raw body of 3 bytes", {s[0], s[1], rawTooShort, s[3]}, none},
        {"raw body of 0 bytes", {s[0], s[1], Chunk{"raw ", {}}, s[3]}, none},
        {"negative rawLength", s, bodyWord("raw ", 0, uint32_t(-1))},
        {"rawLength of 2 GB from a few packed bytes", s, bodyWord("raw ", 0, 0x7fffffff)},
    };
    // Each case writes a valid container, applies its one edit, and must come back BadFormat.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = pack::writeContainer(c.chunks);
        c.edit(file);
        EXPECT_EQ(parse(file), HeaderResult::BadFormat);
    }
}

TEST(ContainerHeader, AcceptsTheLargestSegmentTableAndName)
{
    // 256 entries and a 256-byte name are the largest accepted, each one below the refused 257.
    const std::vector<SegmentEntry> segments(256, SegmentEntry{1, 0, 7, 9});
    const std::string name256(256, 'x');
    const std::vector<Chunk> s = test::sampleChunks();
    std::vector<uint8_t> body = pack::fileChunk(segments, name256).body;
    body.pop_back(); // a name that fills the body, without a terminator

    for (const Chunk& fileChunk : {pack::fileChunk(segments, name256), Chunk{"file", body}}) {
        StreamInfo info;
        // An earlier name is left in the record, so the check below shows the new name replaces it
        // and ends right after its 256th byte.
        std::strcpy(info.sourceName, "a longer name left over from the last file");
        ASSERT_EQ(parse(pack::writeContainer(std::vector<Chunk>{s[0], fileChunk, s[2], s[3]}), info),
                  HeaderResult::Ok);
        EXPECT_EQ(info.segmentCount, 256);
        EXPECT_EQ(info.segments[255].offset, 7);
        EXPECT_EQ(std::string(info.sourceName), name256);
    }
}

TEST(ContainerHeader, NameEndsAtItsTerminator)
{
    const std::vector<Chunk> s = test::sampleChunks();
    Chunk fileChunk = pack::fileChunk({}, "SHORT.WAV");
    fileChunk.body.insert(fileChunk.body.end(), 300, 'z'); // bytes after the name are not read
    StreamInfo info;
    ASSERT_EQ(parse(pack::writeContainer(std::vector<Chunk>{s[0], fileChunk, s[2], s[3]}), info),
              HeaderResult::Ok);
    EXPECT_STREQ(info.sourceName, "SHORT.WAV");
    // A table of no segments is accepted.
    EXPECT_EQ(info.segmentCount, 0);
}

// A packed body of n bytes holds at most ceil(8n / 17) tokens, each yielding at most 64 bytes.
TEST(ContainerHeader, RawLengthIsBoundedByThePackedBody)
{
    struct Case {
        size_t packedBytes;
        int32_t largest;
    };
    // Traced from the bound: 3 bytes give ceil(24 / 17) = 2 tokens, so 128; 17 bytes give 8
    // tokens, so 512; 18 give 9, so 576; 1000 give 471, so 30144. An empty packed body allows no
    // raw bytes.
    const Case cases[] = {{0, 0}, {1, 64}, {2, 64}, {3, 128}, {17, 512}, {18, 576}, {1000, 30144}};
    const std::vector<Chunk> s = test::sampleChunks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packedBytes);
        const std::vector<uint8_t> packed(c.packedBytes, 0);
        const auto fileWith = [&](int32_t rawLength) {
            return pack::writeContainer(std::vector<Chunk>{s[0], s[1], pack::rawChunk(rawLength, packed), s[3]});
        };
        EXPECT_EQ(parse(fileWith(c.largest)), HeaderResult::Ok);
        // One byte past each bound is refused, including a rawLength of 1 for an empty packed
        // body.
        EXPECT_EQ(parse(fileWith(c.largest + 1)), HeaderResult::BadFormat);
    }
}

// The densest stream the packer makes (nothing but 64-byte copies) sits exactly at the bound.
TEST(ContainerHeader, DensestPackedStreamIsAccepted)
{
    const std::vector<uint8_t> zeros(65536, 0);
    const Chunk raw = pack::packedRawChunk(zeros);
    // 65536 zero bytes pack as 1024 copies of 64 bytes, 17 bits each: 17408 bits, or 2176 bytes
    // after the 4-byte length word. ceil(8 * 2176 / 17) = 1024 tokens allow exactly 65536.
    ASSERT_EQ(raw.body.size(), 4u + 65536 / 64 * 17 / 8);
    const std::vector<Chunk> s = test::sampleChunks();
    StreamInfo info;
    EXPECT_EQ(parse(pack::writeContainer(std::vector<Chunk>{s[0], s[1], raw, s[3]}), info), HeaderResult::Ok);
    EXPECT_EQ(info.rawLength, 65536);
}

// The densest stream there can be: after a first frame that sets a gap tree of one symbol past
// the extra-bits range (every atom list ends at once), each frame is its sync and four 4-bit
// fields keeping the trees; the last frame is its sync alone. Its sample count sits exactly at
// the bound, and the decoder finds every frame.
TEST(ContainerHeader, DensestStreamSitsAtTheBound)
{
    constexpr int kFrames = 50;
    pack::BitWriter bits;
    for (int f = 0; f < kFrames; ++f) {
        // Each frame opens with the two 16-bit sync words, and the last frame stops after them.
        bits.writeBits(decoder::kSyncFirst, 16);
        bits.writeBits(decoder::kSyncSecond, 16);
        if (f == kFrames - 1)
            break;
        bits.writeBits(0, 12); // envelope value, envelope run and level trees kept: leaves of symbol 0
        if (f == 0) {
            bits.writeBits(7, 4); // gap tree: 7-bit symbols, one leaf of symbol 64
            bits.writeBit(true);
            bits.writeBits(64, 7);
        } else {
            bits.writeBits(0, 4);
        }
    }
    const std::vector<uint8_t> stream = bits.bytes();
    // 300 bytes are 150 words. 49 frames of 3 words and a last of 2 use 149, and a 51st frame
    // would need 152, so 50 frames is the bound.
    ASSERT_EQ(stream.size(), 6u * kFrames); // 48 bits a frame, the first 4 bits over and rounded up
    const auto fileWith = [&](int32_t samples) {
        std::vector<Chunk> chunks = test::sampleChunks();
        chunks[0] = pack::fmtChunk(samples, 0, 2, 0, 11025);
        chunks[3] = pack::streamChunk(std::span<const uint8_t>(stream));
        return pack::writeContainer(chunks);
    };
    EXPECT_EQ(parse(fileWith(kFrames * 8192 + 1)), HeaderResult::BadFormat);
    const std::vector<uint8_t> file = fileWith(kFrames * 8192);
    StreamInfo info;
    // Parsed directly, so streamData stays valid for the decoder, which reads the stream from it.
    ASSERT_EQ(parseContainerHeader(file, info), HeaderResult::Ok);

    DecoderState decoder;
    NoiseSeed seed;
    int32_t rateShift = 0;
    // The decoder is set up on the stream bytes and the sample count the header accepted.
    ASSERT_EQ(decoder.decoderSetUp({info.streamData, size_t(info.streamBytes)}, info.sampleFrames, 0, rateShift, 2, false,
                                   0, seed),
              kSetUpOk);
    // Each of the 50 frames must decode and report its frame read.
    for (int f = 0; f < kFrames; ++f) {
        ASSERT_NE(decoder.decodeFrame(), nullptr);
        EXPECT_TRUE(decoder.lastFrameRead()) << "frame " << f;
    }
    EXPECT_EQ(decoder.readerFrame(), kFrames);
    // A decode after the last frame must not report a frame read.
    decoder.decodeFrame();
    EXPECT_FALSE(decoder.lastFrameRead());
}

// A rebuild may make up to 1 MiB that the file does not hold (raw bytes the "raw " chunk lacks,
// samples the stream lacks), so that a file whose parts disagree a little still unpacks; a
// segment table asking for more is refused.
TEST(ContainerHeader, SegmentsMayAskForLittleMoreThanTheFileHolds)
{
    // Stereo 16-bit samples take 4 * 132300 = 529200 bytes. A segment of that plus 1 MiB is
    // accepted and one byte more is refused. The raw gap cases use an offset of all the raw bytes
    // plus 1 MiB in the same way.
    constexpr int32_t kMiB = 1 << 20;
    const int32_t raw = static_cast<int32_t>(test::sampleRawBytes().size());
    const int32_t samples = 132300; // stereo: 529200 bytes of 16-bit samples
    struct Case {
        const char* name;
        std::vector<SegmentEntry> segments;
        bool accepted;
    };
    // Two segments over the same samples are accepted, and so are negative offsets and lengths.
    // 256 segments of 2^31 - 1 bytes, or one segment at 2^31 - 1, are refused.
    const Case cases[] = {
        {"raw gap of all the raw bytes and 1 MiB", {{2, 1, raw + kMiB, 8}}, true},
        {"raw gap one byte longer", {{2, 1, raw + kMiB + 1, 8}}, false},
        {"a segment of every sample and 1 MiB", {{2, 1, 0, 4 * samples + kMiB}}, true},
        {"a segment one byte longer", {{2, 1, 0, 4 * samples + kMiB + 1}}, false},
        {"256 segments of 2 GB", std::vector<SegmentEntry>(256, SegmentEntry{2, 1, 0, 0x7fffffff}), false},
        {"a segment at 2^31 - 1", {{1, 0, 0x7fffffff, 1}}, false},
        {"segments reaching back are counted once", {{2, 1, 0, 4 * samples}, {2, 1, 0, 4 * samples}}, true},
        {"negative offsets and lengths", {{1, 0, -5, -7}, {1, 0, -0x7fffffff, 100}}, true},
    };
    // Only the file chunk changes per case; fmt, raw and zrst stay those of the sample file.
    std::vector<Chunk> chunks = test::sampleChunks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chunks[1] = pack::fileChunk(c.segments, "S.WAV");
        EXPECT_EQ(parse(pack::writeContainer(chunks)), c.accepted ? HeaderResult::Ok : HeaderResult::BadFormat);
    }
}

TEST(ContainerHeader, RejectedVersionKeepsTheLastChannelsAndRate)
{
    StreamInfo info;
    ASSERT_EQ(parse(test::sampleFile(), info), HeaderResult::Ok);
    std::vector<Chunk> chunks = test::sampleChunks();
    // This fmt has 1 channel at 11025 Hz and version 2. The checks show that only the version is
    // recorded, while channels and rate keep the first file's 2 and 44100.
    chunks[0] = pack::fmtChunk(500, 0, 1, 0, 11025, 2);
    EXPECT_EQ(parse(pack::writeContainer(chunks), info), HeaderResult::UnsupportedVersion);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.version, 2);
}

TEST(ContainerHeader, BadFileLeavesTheRecordAsItWas)
{
    StreamInfo info;
    ASSERT_EQ(parse(test::sampleFile(), info), HeaderResult::Ok);
    std::vector<Chunk> chunks = test::sampleChunks();
    // The second file has new fmt and file chunks but no zrst. The record keeps the first file's
    // frames, channels, segment count and name, so none of the refused file's fields are left
    // behind.
    chunks[0] = pack::fmtChunk(500, 0, 1, 0, 11025);
    chunks[1] = pack::fileChunk({}, "OTHER.WAV");
    chunks.pop_back();
    EXPECT_EQ(parse(pack::writeContainer(chunks), info), HeaderResult::BadFormat);
    EXPECT_EQ(info.sampleFrames, 132300);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.segmentCount, 2);
    EXPECT_STREQ(info.sourceName, test::sampleSourceName());
}

} // namespace
} // namespace zarrow
