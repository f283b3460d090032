/*
 * Builds WAV and AU sources with extra chunks, odd lengths, two data chunks, trailing bytes and no
 * samples, then packs each one. The test checks that the container header carries the source's
 * bare name, rate and channel count. It also checks that the unpacked original has the same size,
 * segments and raw bytes. A second test requires a 48000 Hz source to be refused with SourceError.
 */
#include "pack/encoder/packer.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "core/container/container_header.hpp"
#include "pack_source/source_fixtures.hpp"
#include "round_trip.hpp"

namespace zarrow::pack {
namespace {

using namespace testing;

struct SourceCase {
    const char* name;
    std::vector<uint8_t> file;
};

// A 700 Hz tone, interleaved, with every channel after the first at half amplitude so that the
// channels differ.
std::vector<int16_t> tone(int rate, int channels, double seconds)
{
    std::vector<int16_t> mono = sines({{700.0, 6000.0}}, rate, seconds);
    std::vector<int16_t> out;
    for (int16_t v : mono)
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<int16_t>(c == 0 ? v : v / 2));
    return out;
}

// At 8 bits the top byte is offset by 128 to make it unsigned (-32768 gives 0, 0 gives 128);
// otherwise the sample is written as little-endian 16-bit.
std::vector<uint8_t> bytesOf(const std::vector<int16_t>& samples, int bits)
{
    std::vector<uint8_t> data;
    for (int16_t s : samples) {
        if (bits == 8)
            data.push_back(static_cast<uint8_t>((s >> 8) + 128));
        else
            putLe(data, static_cast<uint16_t>(s), 2);
    }
    return data;
}

std::vector<SourceCase> sourceCases()
{
    std::vector<SourceCase> cases;
    {
        // 16-bit stereo with an odd-sized chunk before the data and trailing bytes after the form.
        std::vector<uint8_t> chunks;
        putChunk(chunks, "fmt ", fmtBody(1, 2, 44100, 16));
        putChunk(chunks, "LIST", rampBytes(13, 1));
        putChunk(chunks, "data", bytesOf(tone(44100, 2, 0.3), 16));
        putChunk(chunks, "smpl", rampBytes(7, 2));
        std::vector<uint8_t> file = riffWave(chunks);
        // The trailer is appended after the RIFF form is built, so it lies outside the form and
        // must still come back byte for byte.
        const std::vector<uint8_t> trailer = rampBytes(9, 3);
        file.insert(file.end(), trailer.begin(), trailer.end());
        cases.push_back({"wav 16-bit stereo 44100", file});
    }
    {
        // 8-bit mono with two data chunks (two segments) and an odd chunk between them.
        std::vector<uint8_t> chunks;
        putChunk(chunks, "fmt ", fmtBody(1, 1, 11025, 8));
        putChunk(chunks, "data", bytesOf(tone(11025, 1, 0.25), 8));
        putChunk(chunks, "note", rampBytes(5, 4));
        std::vector<uint8_t> second = bytesOf(tone(11025, 1, 0.1), 8);
        second.push_back(0x80); // an odd data length
        putChunk(chunks, "data", second);
        cases.push_back({"wav 8-bit mono 11025, two data chunks", riffWave(chunks)});
    }
    {
        std::vector<uint8_t> data;
        for (int16_t s : tone(22050, 1, 0.3))
            data.push_back(static_cast<uint8_t>(s >> 8 ^ 0x55));
        std::vector<uint8_t> file = auFile(1, 22050, 1, "take 3", data, static_cast<uint32_t>(data.size()));
        const std::vector<uint8_t> trailer = rampBytes(11, 5);
        file.insert(file.end(), trailer.begin(), trailer.end());
        cases.push_back({"au mu-law mono 22050 with trailer", file});
    }
    {
        std::vector<uint8_t> data;
        for (int16_t s : tone(11025, 2, 0.2))
            data.push_back(static_cast<uint8_t>(s >> 8));
        // The all-ones data size is the AU format's mark for an unknown length.
        cases.push_back({"au linear stereo 11025", auFile(2, 11025, 2, "", data, 0xFFFFFFFFu)});
    }
    {
        std::vector<uint8_t> chunks;
        putChunk(chunks, "fmt ", fmtBody(1, 1, 22050, 16));
        // An empty data chunk gives a source with no audio, which must still pack and rebuild.
        putChunk(chunks, "data", {});
        cases.push_back({"wav without samples", riffWave(chunks)});
    }
    return cases;
}

TEST(PackRoundTrip, OriginalRebuildRestoresEveryByteOutsideTheAudio)
{
    for (const SourceCase& c : sourceCases()) {
        SCOPED_TRACE(c.name);
        const SourceFile source = readSourceFile(c.file, "/somewhere/take.snd");
        const PackedFile packed = packSource(source, EncoderOptions{});

        StreamInfo info;
        ASSERT_EQ(parseContainerHeader(packed.bytes, info), HeaderResult::Ok);
        EXPECT_STREQ(info.sourceName, "take.snd");
        EXPECT_EQ(info.sampleRate, source.sampleRate);
        EXPECT_EQ(info.channels, source.channels);

        const std::vector<uint8_t> rebuilt = unpackOriginal(packed.bytes);
        // The size is checked first, so that a length mismatch is reported before the parse and
        // the segment comparison.
        ASSERT_EQ(rebuilt.size(), c.file.size());
        const SourceFile back = readSourceFile(rebuilt, "take.snd");
        ASSERT_EQ(back.segments.size(), source.segments.size());
        for (size_t i = 0; i < source.segments.size(); ++i) {
            EXPECT_EQ(back.segments[i].offset, source.segments[i].offset);
            EXPECT_EQ(back.segments[i].length, source.segments[i].length);
            EXPECT_EQ(back.segments[i].encoding, source.segments[i].encoding);
        }
        // rawBytes holds the bytes outside the audio, the ones the test name says must all be
        // restored.
        EXPECT_EQ(back.rawBytes, source.rawBytes);
    }
}

TEST(PackRoundTrip, RefusesRatesTheStreamCannotCarry)
{
    // The same helpers at 48000 Hz build a valid WAV; only the rate triggers the refusal.
    const SourceFile source = readSourceFile(pcmWav(tone(48000, 1, 0.05), 1, 48000, 16), "x.wav");
    EXPECT_THROW(packSource(source, EncoderOptions{}), SourceError);
}

} // namespace
} // namespace zarrow::pack
