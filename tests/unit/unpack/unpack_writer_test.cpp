#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/unpack/output_header.hpp"
#include "core/unpack/unpack_writer.hpp"
#include "memory_sink.hpp"
#include "unpack_fixtures.hpp"

namespace zarrow {
namespace {

using test::append;
using test::encoded;

OutputFormat rebuildFormat(int32_t channels, int32_t frames)
{
    OutputFormat format;
    format.rebuildMode = 1;
    format.channels = channels;
    format.sampleFrames = frames;
    format.sampleRate = 44100;
    format.rateShift = 2;
    return format;
}

// Feeds the samples in blocks of frameLength x channels, as the run does.
struct WriterRun {
    test::MemorySink sink;
    std::atomic<bool> stop{false};
    WriteStatus status = WriteStatus::ok;

    void run(const OutputFormat& format, StreamInfo& info, std::span<const uint8_t> file,
             std::vector<int32_t> samples, int32_t frameLength)
    {
        UnpackWriter writer(format, info, file, frameLength, sink, stop);
        status = writer.writeOutputHeader(format.sampleFrames);
        const int64_t block = int64_t{format.channels} * frameLength;
        const int64_t total = int64_t{format.channels} * format.sampleFrames;
        samples.resize(static_cast<size_t>((total + block - 1) / block * block));
        for (int64_t done = 0; status == WriteStatus::ok && done < total; done += block)
            status = writer.writeBlock(done, samples.data() + done);
        if (status == WriteStatus::ok)
            status = writer.finishRebuild();
    }
};

TEST(UnpackWriter, PlainRunConvertsTheRunsSamplesAfterTheHeader)
{
    OutputFormat format;
    format.channels = 2;
    format.sampleFrames = 5;
    format.sampleRate = 22050;
    format.bytesPerSample = 2;
    format.sampleEncoding = kEncodingSigned;
    StreamInfo info;
    const std::vector<int32_t> samples = test::rampSamples(12);

    WriterRun w;
    w.run(format, info, {}, samples, 4); // blocks of 8 samples: 8, then 2 of the second block
    ASSERT_EQ(w.status, WriteStatus::ok);
    std::vector<uint8_t> expected;
    const auto header = *makeOutputHeader(format, 20);
    append(expected, std::span(header.bytes.data(), static_cast<size_t>(header.size)));
    append(expected, encoded(std::span(samples).first(10), 2, kEncodingSigned));
    EXPECT_EQ(w.sink.bytes, expected);
}

TEST(UnpackWriter, RebuildsOneSegmentAfterDroppingTheFirst512Samples)
{
    const std::vector<uint8_t> raw = test::distinctRawBytes(44 + 30);
    const std::vector<SegmentEntry> segments = {{2, kEncodingSigned, 44, 2000}};
    test::PackedSource source(raw, segments);
    const std::vector<int32_t> samples = test::rampSamples(1600);

    WriterRun w;
    w.run(rebuildFormat(1, 1600), source.info, source.file, samples, 300);
    ASSERT_EQ(w.status, WriteStatus::ok);
    std::vector<uint8_t> expected(raw.begin(), raw.begin() + 44);
    append(expected, encoded(std::span(samples).subspan(512, 1000), 2, kEncodingSigned));
    append(expected, std::span(raw).subspan(44));
    EXPECT_EQ(w.sink.bytes, expected);
    EXPECT_EQ(source.info.rawLength, 0);
}

TEST(UnpackWriter, RebuildsSeveralSegmentsDropping1024SamplesBeforeEachLaterOne)
{
    // Stereo: the dropped samples count over both channels. Segments in three encodings, two
    // of them adjacent, with raw bytes before, between and after.
    const std::vector<uint8_t> raw = test::distinctRawBytes(10 + 5 + 7);
    const std::vector<SegmentEntry> segments = {
        {1, kEncodingUnsigned, 10, 100}, {1, kEncodingMuLaw, 115, 50}, {2, 3, 165, 40}};
    test::PackedSource source(raw, segments, 1400, 2);
    const std::vector<int32_t> samples = test::rampSamples(2800);

    WriterRun w;
    w.run(rebuildFormat(2, 1400), source.info, source.file, samples, 256);
    ASSERT_EQ(w.status, WriteStatus::ok);
    const std::span<const int32_t> s(samples);
    std::vector<uint8_t> expected(raw.begin(), raw.begin() + 10);
    append(expected, encoded(s.subspan(512, 100), 1, kEncodingUnsigned));
    append(expected, std::span(raw).subspan(10, 5));
    append(expected, encoded(s.subspan(512 + 100 + 1024, 50), 1, kEncodingMuLaw));
    append(expected, encoded(s.subspan(512 + 100 + 1024 + 50 + 1024, 20), 2, 3)); // predictor starts at 0
    append(expected, std::span(raw).subspan(15));
    EXPECT_EQ(w.sink.bytes, expected);
}

// Entries the packer never writes: each is filled in a defined way, never outside the
// conversion buffer (the sanitizer build checks that), and the source stays in order.
TEST(UnpackWriter, OddSegmentEntriesAreFilledSafely)
{
    const std::vector<int32_t> samples = test::rampSamples(4000);
    const std::span<const int32_t> s(samples);
    const std::vector<uint8_t> head = test::distinctRawBytes(4);
    const std::vector<uint8_t> tail = {0x11, 0x22, 0x33};

    struct Case {
        std::string name;
        std::vector<SegmentEntry> segments;
        std::vector<uint8_t> audio; // what lands between the 4 head bytes and the 3 tail bytes
    };
    const std::vector<Case> cases = {
        {"zero bytes per sample is two", {{0, kEncodingSigned, 4, 10}}, encoded(s.subspan(512, 5), 2, kEncodingSigned)},
        {"odd length ends with a zero byte",
         {{2, kEncodingSigned, 4, 7}},
         [&] {
             auto bytes = encoded(s.subspan(512, 3), 2, kEncodingSigned);
             bytes.push_back(0);
             return bytes;
         }()},
        {"shorter than one sample", {{2, kEncodingSigned, 4, 1}}, {0}},
        {"mu-law with two bytes is one byte a sample", {{2, kEncodingMuLaw, 4, 6}}, encoded(s.subspan(512, 6), 1, kEncodingMuLaw)},
        {"overlapping segment starts where the output stands",
         {{1, kEncodingSigned, 4, 10}, {1, kEncodingSigned, 10, 10}},
         [&] {
             auto bytes = encoded(s.subspan(512, 10), 1, kEncodingSigned);
             append(bytes, encoded(s.subspan(512 + 10 + 1024, 6), 1, kEncodingSigned));
             return bytes;
         }()},
        {"segment behind the output is empty",
         {{1, kEncodingSigned, 4, 5}, {1, kEncodingSigned, 0, 3}, {1, kEncodingSigned, 9, 2}},
         [&] {
             // Like any empty segment, the second is passed when the block in hand runs out,
             // and the third drops its 1024 samples from the next block on.
             auto bytes = encoded(s.subspan(512, 5), 1, kEncodingSigned);
             append(bytes, encoded(s.subspan(1024 + 1024, 2), 1, kEncodingSigned));
             return bytes;
         }()},
        {"negative length is empty", {{1, kEncodingSigned, 4, -5}, {1, kEncodingSigned, 4, 2}},
         encoded(s.subspan(512 + 1024, 2), 1, kEncodingSigned)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> raw = head;
        append(raw, tail);
        test::PackedSource source(raw, c.segments);
        WriterRun w;
        w.run(rebuildFormat(1, 4000), source.info, source.file, samples, 512);
        ASSERT_EQ(w.status, WriteStatus::ok);
        std::vector<uint8_t> expected = head;
        append(expected, c.audio);
        append(expected, tail);
        EXPECT_EQ(w.sink.bytes, expected);
    }
}

TEST(UnpackWriter, GapsBeyondTheStoredRawBytesKeepTheLayout)
{
    // A segment at 12 after only 4 stored raw bytes: the gap is still 12 bytes long and the
    // segment lands at its offset.
    const std::vector<uint8_t> raw = test::distinctRawBytes(4);
    const std::vector<SegmentEntry> segments = {{1, kEncodingSigned, 12, 3}};
    test::PackedSource source(raw, segments);
    const std::vector<int32_t> samples = test::rampSamples(600);
    WriterRun w;
    w.run(rebuildFormat(1, 600), source.info, source.file, samples, 100);
    ASSERT_EQ(w.status, WriteStatus::ok);
    ASSERT_EQ(w.sink.bytes.size(), 15u);
    EXPECT_EQ(std::vector<uint8_t>(w.sink.bytes.begin(), w.sink.bytes.begin() + 4), raw);
    EXPECT_EQ(std::vector<uint8_t>(w.sink.bytes.begin() + 12, w.sink.bytes.end()),
              encoded(std::span(samples).subspan(512, 3), 1, kEncodingSigned));
}

TEST(UnpackWriter, StreamShorterThanItsSegmentsIsFilledWithSilence)
{
    // 612 samples reach 100 samples into the first segment; the rest of it and all of the
    // second are silence, so the raw bytes between and after stay at their places.
    const std::vector<uint8_t> raw = test::distinctRawBytes(4 + 6 + 5);
    const std::vector<SegmentEntry> segments = {{2, kEncodingSigned, 4, 400}, {1, kEncodingUnsigned, 410, 30}};
    test::PackedSource source(raw, segments);
    const std::vector<int32_t> samples = test::rampSamples(612);
    WriterRun w;
    w.run(rebuildFormat(1, 612), source.info, source.file, samples, 256);
    ASSERT_EQ(w.status, WriteStatus::ok);
    std::vector<uint8_t> expected(raw.begin(), raw.begin() + 4);
    append(expected, encoded(std::span(samples).subspan(512, 100), 2, kEncodingSigned));
    expected.resize(expected.size() + 200, 0);
    append(expected, std::span(raw).subspan(4, 6));
    expected.resize(expected.size() + 30, 0x80);
    append(expected, std::span(raw).subspan(10));
    EXPECT_EQ(w.sink.bytes, expected);
}

TEST(UnpackWriter, FailedWriteIsReported)
{
    OutputFormat format;
    format.channels = 1;
    format.sampleFrames = 1000;
    format.sampleRate = 11025;
    format.bytesPerSample = 1;
    format.sampleEncoding = kEncodingUnsigned;
    StreamInfo info;
    WriterRun w;
    w.sink.capacity = kWavHeaderSize + 150; // the second block does not fit
    w.run(format, info, {}, test::rampSamples(1000), 100);
    EXPECT_EQ(w.status, WriteStatus::writeFailed);
    EXPECT_EQ(w.sink.bytes.size(), size_t{kWavHeaderSize + 100});

    WriterRun header;
    header.sink.capacity = 10;
    header.run(format, info, {}, test::rampSamples(1000), 100);
    EXPECT_EQ(header.status, WriteStatus::writeFailed);
    EXPECT_TRUE(header.sink.bytes.empty());
}

TEST(UnpackWriter, StopIsSeenWithinALongStretchOfRawBytes)
{
    const std::vector<uint8_t> raw = test::distinctRawBytes(4);
    const std::vector<SegmentEntry> segments = {{1, kEncodingSigned, 2, 10}};
    test::PackedSource source(raw, segments);
    // A header parse refuses a segment this far beyond the raw bytes; the writer is given one.
    source.info.segments[0].offset = 1'000'000'000;
    WriterRun w;
    w.stop = true;
    w.run(rebuildFormat(1, 600), source.info, source.file, test::rampSamples(600), 600);
    EXPECT_EQ(w.status, WriteStatus::stopped);
    EXPECT_LT(w.sink.bytes.size(), 100'000u);
}

} // namespace
} // namespace zarrow
