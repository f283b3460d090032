/*
 * Tests reading WAV and AU file images into a SourceFile: the segments of sample bytes, the rate
 * and channel count, and the base name. It also checks that the whole file stays in bytes and that
 * every byte outside the segments stays, in order, in rawBytes. File images come from the fixtures
 * and cover odd and unpadded chunks, bytes after the form or the stated data, cut and repeated
 * data chunks, and the extensible fmt form. Further tests check that refusals throw SourceError
 * with a reason text, that each encoding decodes to the expected 16-bit samples, that mu-law codes
 * round-trip, and that names keep only the last path component.
 */
#include "pack/source/source_file.hpp"

#include <gtest/gtest.h>

#include "core/unpack/output_format.hpp"
#include "core/unpack/sample_conversion.hpp"
#include "source_fixtures.hpp"

namespace zarrow::pack {
namespace {

using namespace testing;

// The raw bytes are exactly the file without its segments, in order.
std::vector<uint8_t> withoutSegments(const SourceFile& source)
{
    std::vector<uint8_t> raw;
    for (size_t i = 0; i < source.bytes.size(); ++i) {
        bool inside = false;
        for (const SegmentEntry& s : source.segments)
            inside = inside || (static_cast<int32_t>(i) >= s.offset && static_cast<int32_t>(i) < s.offset + s.length);
        if (!inside)
            raw.push_back(source.bytes[i]);
    }
    return raw;
}

// Expected result for one file image; segments are listed in file order, since they are compared
// with readSourceFile's output index by index.
struct LayoutCase {
    const char* name;
    std::vector<uint8_t> file;
    int32_t rate;
    int32_t channels;
    std::vector<SegmentEntry> segments;
};

bool sameSegment(const SegmentEntry& a, const SegmentEntry& b)
{
    return a.bytesPerSample == b.bytesPerSample && a.encoding == b.encoding && a.offset == b.offset &&
           a.length == b.length;
}

std::vector<LayoutCase> layoutCases()
{
    std::vector<LayoutCase> cases;
    {
        std::vector<uint8_t> chunks;
        putChunk(chunks, "fmt ", fmtBody(1, 1, 11025, 8));
        putChunk(chunks, "data", rampBytes(100));
        // Offset 44 is the 12-byte RIFF header, then the fmt chunk of 8 + 16 bytes, then the
        // 8-byte data header.
        cases.push_back({"wav 8-bit mono", riffWave(chunks), 11025, 1, {{1, kEncodingUnsigned, 44, 100}}});
    }
    {
        // An odd-sized chunk with its pad byte before the data, and bytes after the RIFF form.
        std::vector<uint8_t> chunks;
        putChunk(chunks, "fmt ", fmtBody(1, 2, 44100, 16));
        putChunk(chunks, "LIST", rampBytes(13, 1));
        putChunk(chunks, "data", rampBytes(64, 2));
        putChunk(chunks, "cue ", rampBytes(5, 3));
        std::vector<uint8_t> file = riffWave(chunks);
        const std::vector<uint8_t> trailer = rampBytes(7, 4);
        file.insert(file.end(), trailer.begin(), trailer.end());
        // The data starts at 66: 12 + 24 for the header and fmt chunk, then LIST's 8 header bytes,
        // 13 body bytes and 1 pad byte, then the 8-byte data header.
        cases.push_back({"wav 16-bit stereo, odd chunk, trailer", file, 44100, 2, {{2, kEncodingSigned, 66, 64}}});
    }
    {
        // A writer that left out the pad byte after an odd chunk.
        std::vector<uint8_t> chunks;
        putChunk(chunks, "fmt ", fmtBody(1, 1, 22050, 16));
        putChunk(chunks, "junk", rampBytes(3, 5), false);
        putChunk(chunks, "data", rampBytes(10, 6));
        // Without the pad the data header sits at 47, so the samples start at 55 rather than 56.
        cases.push_back({"wav unpadded odd chunk", riffWave(chunks), 22050, 1, {{2, kEncodingSigned, 55, 10}}});
    }
    {
        // 16-bit data of odd length: the last byte is no whole sample and stays raw; a second
        // data chunk is a second segment, an empty one none.
        std::vector<uint8_t> chunks;
        putChunk(chunks, "fmt ", fmtBody(1, 1, 22050, 16));
        putChunk(chunks, "data", rampBytes(9, 7));
        putChunk(chunks, "data", {});
        putChunk(chunks, "data", rampBytes(6, 8));
        // Nine bytes of 16-bit data give a length of 8. The second segment starts at 70: 54 after
        // the first data chunk (8 + 9 + pad), then the 8-byte empty chunk, then its own 8-byte
        // header.
        cases.push_back({"wav odd data, two data chunks", riffWave(chunks), 22050, 1,
                         {{2, kEncodingSigned, 44, 8}, {2, kEncodingSigned, 70, 6}}});
    }
    {
        // A data chunk that states more than the file holds (a cut file).
        std::vector<uint8_t> chunks;
        putChunk(chunks, "fmt ", fmtBody(1, 1, 11025, 8));
        putText(chunks, "data");
        putLe(chunks, 100000, 4);
        const std::vector<uint8_t> data = rampBytes(30, 9);
        chunks.insert(chunks.end(), data.begin(), data.end());
        // The segment length is the 30 bytes present, not the 100000 stated.
        cases.push_back({"wav cut data", riffWave(chunks), 11025, 1, {{1, kEncodingUnsigned, 44, 30}}});
    }
    {
        // The extensible fmt form naming PCM.
        std::vector<uint8_t> fmt = fmtBody(0xFFFE, 1, 11025, 16);
        // These append the extension size 22, 16 valid bits, a channel mask and the first 2 bytes
        // of the format identifier, whose other 14 bytes come from the ramp. The fmt body grows
        // from 16 to 40 bytes, putting the data at 12 + 48 + 8 = 68.
        putLe(fmt, 22, 2);
        putLe(fmt, 16, 2);
        putLe(fmt, 4, 4);
        putLe(fmt, 1, 2);
        const std::vector<uint8_t> guidTail = rampBytes(14, 10);
        fmt.insert(fmt.end(), guidTail.begin(), guidTail.end());
        std::vector<uint8_t> chunks;
        putChunk(chunks, "fmt ", fmt);
        putChunk(chunks, "data", rampBytes(4, 11));
        cases.push_back({"wav extensible PCM", riffWave(chunks), 11025, 1, {{2, kEncodingSigned, 68, 4}}});
    }
    // An AU header is 24 bytes plus the annotation, so the four-byte note puts the data at 28.
    cases.push_back({"au mu-law mono with annotation", auFile(1, 11025, 1, "note", rampBytes(50), 50),
                     11025, 1, {{1, kEncodingMuLaw, 28, 50}}});
    {
        std::vector<uint8_t> file = auFile(2, 22050, 2, "", rampBytes(40, 1), 32);
        // The stated size is 32 of the 40 bytes present: only 32 form the segment, and the last 8
        // stay in rawBytes.
        cases.push_back({"au linear stereo, bytes after the stated data", file, 22050, 2,
                         {{1, kEncodingSigned, 24, 32}}});
    }
    // A stated size of 0xFFFFFFFF lets the segment run to the end of the file, here 21 bytes.
    cases.push_back({"au unknown length", auFile(1, 44100, 1, "", rampBytes(21, 2), 0xFFFFFFFFu), 44100, 1,
                     {{1, kEncodingMuLaw, 24, 21}}});
    cases.push_back({"au without samples", auFile(1, 44100, 1, "", {}, 0), 44100, 1, {}});
    return cases;
}

TEST(SourceFile, FindsTheAudioAndKeepsEveryOtherByte)
{
    for (const LayoutCase& c : layoutCases()) {
        SCOPED_TRACE(c.name);
        const SourceFile source = readSourceFile(c.file, "some/dir/take.wav");
        EXPECT_EQ(source.sourceName, "take.wav");
        EXPECT_EQ(source.sampleRate, c.rate);
        EXPECT_EQ(source.channels, c.channels);
        ASSERT_EQ(source.segments.size(), c.segments.size());
        for (size_t i = 0; i < c.segments.size(); ++i) {
            const SegmentEntry& s = source.segments[i];
            EXPECT_TRUE(sameSegment(s, c.segments[i]))
                << "segment " << i << ": " << s.bytesPerSample << " " << s.encoding << " " << s.offset << " " << s.length;
        }
        // bytes must hold the whole image, trailer and pad bytes included.
        EXPECT_EQ(source.bytes, c.file);
        EXPECT_EQ(source.rawBytes, withoutSegments(source));
    }
}

TEST(SourceFile, RefusesWhatTheFormatCannotCarryWithAReason)
{
    struct Refusal {
        const char* name;
        std::vector<uint8_t> file;
        const char* reasonPart;
    };
    const auto wav = [](int format, int channels, int bits) {
        std::vector<uint8_t> chunks;
        putChunk(chunks, "fmt ", fmtBody(format, channels, 11025, bits));
        putChunk(chunks, "data", rampBytes(12));
        return riffWave(chunks);
    };
    std::vector<uint8_t> noFmt;
    putChunk(noFmt, "data", rampBytes(12));
    std::vector<uint8_t> offsetBeyondEnd = auFile(1, 11025, 1, "", {}, 0);
    // auFile writes the data offset big-endian in bytes 4 to 7, so byte 7 is its lowest byte.
    offsetBeyondEnd[7] = 200; // data offset 200 in a 24-byte file
    // Each refusal pairs a file with a piece of text the SourceError message must contain; the
    // last two files start neither with RIFF WAVE nor with .snd.
    const std::vector<Refusal> refusals = {
        {"au 16-bit", auFile(3, 11025, 1, "", rampBytes(8), 8), "16-bit big-endian"},
        {"au float", auFile(6, 11025, 1, "", rampBytes(8), 8), "encoding 6"},
        {"au three channels", auFile(1, 11025, 3, "", rampBytes(9), 9), "3 channels"},
        {"au offset beyond the file", offsetBeyondEnd, "data offset"},
        {"wav 24-bit", wav(1, 1, 24), "24-bit"},
        {"wav float", wav(3, 1, 32), "not PCM"},
        {"wav four channels", wav(1, 4, 16), "4 channels"},
        {"wav without fmt", riffWave(noFmt), "\"fmt \""},
        {"neither", rampBytes(40), "neither"},
        {"empty", {}, "neither"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        try {
            readSourceFile(r.file, "x.snd");
            ADD_FAILURE() << "accepted";
        } catch (const SourceError& e) {
            EXPECT_NE(std::string(e.what()).find(r.reasonPart), std::string::npos) << e.what();
        }
    }
}

TEST(SourceFile, DecodesSamplesOfEachEncoding)
{
    std::vector<uint8_t> chunks;
    putChunk(chunks, "fmt ", fmtBody(1, 1, 11025, 8));
    putChunk(chunks, "data", {0x80, 0xFF, 0x00, 0x81});
    const SourceFile wav8 = readSourceFile(riffWave(chunks), "a.wav");
    // The expected values equal (byte - 0x80) * 256: 0xFF gives 127 * 256 = 32512, and 0x00 gives
    // -32768.
    EXPECT_EQ(segmentSamples(wav8, wav8.segments[0]), (std::vector<int16_t>{0, 32512, -32768, 256}));

    std::vector<uint8_t> chunks16;
    putChunk(chunks16, "fmt ", fmtBody(1, 1, 11025, 16));
    putChunk(chunks16, "data", {0x34, 0x12, 0x00, 0x80});
    const SourceFile wav16 = readSourceFile(riffWave(chunks16), "b.wav");
    // Little-endian pairs: 0x34 0x12 reads as 0x1234, and 0x00 0x80 as 0x8000, which is -32768.
    EXPECT_EQ(segmentSamples(wav16, wav16.segments[0]), (std::vector<int16_t>{0x1234, -32768}));

    const SourceFile linear = readSourceFile(auFile(2, 11025, 1, "", {0x00, 0x7F, 0x80}, 3), "c.au");
    // Here the expected values are the signed byte times 256, so 0x7F gives 32512 and 0x80 gives
    // -32768.
    EXPECT_EQ(segmentSamples(linear, linear.segments[0]), (std::vector<int16_t>{0, 32512, -32768}));

    const SourceFile mu = readSourceFile(auFile(1, 11025, 1, "", {0xFF, 0x80, 0x00}, 3), "d.au");
    EXPECT_EQ(segmentSamples(mu, mu.segments[0]), (std::vector<int16_t>{0, 32124, -32124}));
}

TEST(SourceFile, MuLawValuesComeBackAsTheirOwnCodes)
{
    // The unpacker stores decoded samples with muLawCode; every code but the two zeros and the
    // all-zero code (stored as 0x02) must survive the trip through its sample value.
    for (int code = 0; code < 256; ++code) {
        if (code == 0x00 || code == 0x7F)
            continue;
        EXPECT_EQ(muLawCode(muLawToLinear(static_cast<uint8_t>(code))), code) << code;
    }
}

TEST(SourceFile, KeepsOnlyTheLastPathComponentAsName)
{
    EXPECT_EQ(baseName("/tmp/a/b.wav"), "b.wav");
    EXPECT_EQ(baseName("C:\\music\\x.au"), "x.au");
    EXPECT_EQ(baseName("plain.wav"), "plain.wav");
    EXPECT_THROW(readSourceFile(rampBytes(20), "dir/"), SourceError);
}

} // namespace
} // namespace zarrow::pack
