/*
 * Tests unpackBlocks, which turns decoded blocks into an output file. RampBlocks hands out
 * consecutive slices of a ramp and can raise the stop flag or run dry at a chosen block.
 * RunFixture wraps a memory sink, that stop flag and a progress recorder into an UnpackJob. The
 * tests cover the written header and samples, headers patched after a stop or a failed write, a
 * sink that cannot patch, a stopped rebuild, a length the header cannot hold, and the progress
 * scale.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/unpack/output_header.hpp"
#include "core/unpack/unpack_run.hpp"
#include "memory_sink.hpp"
#include "unpack_fixtures.hpp"

namespace zarrow {
namespace {

using test::append;
using test::encoded;

// Blocks cut from a ramp; optionally sets the stop flag while handing out a given block, as
// a Cancel pressed during that block would, or runs dry after some blocks.
class RampBlocks : public BlockSource {
public:
    RampBlocks(int32_t blockSamples, int blocks) : samples_(test::rampSamples(size_t(blockSamples) * blocks)), block_(blockSamples) {}

    // The flag is raised before the block is returned, so the run already sees a stop while it
    // still holds that block.
    const int32_t* nextBlock() override
    {
        if (handed_ == stopAt && stop)
            *stop = true;
        if (handed_ == dryAfter)
            return nullptr;
        // Block n starts at n × block_. The product is taken in 64 bits, and handed_ only advances
        // when a block is actually given out.
        return samples_.data() + int64_t{block_} * handed_++;
    }

    const std::vector<int32_t>& samples() const { return samples_; }
    std::atomic<bool>* stop = nullptr;
    // -1 never equals handed_, which starts at 0, so by default neither the stop nor running dry
    // happens.
    int stopAt = -1;
    int dryAfter = -1;

private:
    std::vector<int32_t> samples_;
    int32_t block_;
    int handed_ = 0;
};

// Two channels of two signed bytes give a 16-bit WAV at 4 bytes a frame, so 1000 frames make 4000
// data bytes.
OutputFormat wav16Stereo(int32_t frames)
{
    OutputFormat format;
    format.rateShift = 2;
    format.sampleFrames = frames;
    format.sampleRate = 44100;
    format.channels = 2;
    format.bytesPerSample = 2;
    format.sampleEncoding = kEncodingSigned;
    return format;
}

uint32_t le32At(const std::vector<uint8_t>& bytes, size_t at)
{
    // The top byte is widened to uint32_t first, because shifting a promoted int holding 0xFF left
    // by 24 would overflow int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

struct RunFixture {
    StreamInfo info;
    test::MemorySink sink;
    std::atomic<bool> stop{false};
    std::vector<int64_t> progress;

    UnpackResult run(BlockSource& blocks, int32_t frameLength, const OutputFormat& format,
                     std::span<const uint8_t> file = {})
    {
        // An empty file span is enough for plain runs; only rebuild runs pass a packed source to
        // copy raw bytes from.
        const UnpackJob job{.format = format, .info = info, .file = file, .sink = sink, .stop = stop,
                            .progress = [this](int64_t position) { progress.push_back(position); }};
        return unpackBlocks(blocks, frameLength, job);
    }
};

TEST(UnpackRun, FinishedRunWritesHeaderAndEverySample)
{
    const OutputFormat format = wav16Stereo(1000);
    RampBlocks blocks(2 * 256, 4);
    RunFixture f;
    // Four blocks of 512 samples give 2048 samples, but only the 2000 samples of 1000 stereo
    // frames are written.
    const UnpackResult result = f.run(blocks, 256, format);
    EXPECT_EQ(result.outcome, UnpackOutcome::finished);
    EXPECT_TRUE(result.headerMatchesData);
    EXPECT_EQ(result.bytesWritten, 4000);

    std::vector<uint8_t> expected;
    const auto header = *makeOutputHeader(format, 4000);
    append(expected, std::span(header.bytes.data(), size_t(header.size)));
    append(expected, encoded(std::span(blocks.samples()).first(2000), 2, kEncodingSigned));
    EXPECT_EQ(f.sink.bytes, expected);
    // Before each block, then the total: 1999 cut to a multiple of 256.
    EXPECT_EQ(f.progress, (std::vector<int64_t>{0, 512, 1024, 1536, 1792}));
}

TEST(UnpackRun, StoppedOrFailedRunsLeaveHeadersStatingWhatWasWritten)
{
    const struct {
        const char* name;
        int32_t encoding;
        int stopAt;        // block during which the stop is asked for
        int64_t capacity;  // sink bytes before writes fail
        UnpackOutcome outcome;
        int64_t dataBytes;
    } cases[] = {
        {"WAV stopped in the second block", kEncodingSigned, 1, INT64_MAX, UnpackOutcome::stopped, 2 * 1024},
        {"AU stopped in the first block", kEncodingMuLaw, 0, INT64_MAX, UnpackOutcome::stopped, 512},
        {"WAV failing in the third block", kEncodingSigned, -1, kWavHeaderSize + 2 * 1024 + 10,
         UnpackOutcome::writeFailed, 2 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputFormat format = wav16Stereo(1000);
        if (c.encoding == kEncodingMuLaw)
            format.bytesPerSample = 1;
        format.sampleEncoding = c.encoding;
        RunFixture f;
        f.sink.capacity = c.capacity;
        RampBlocks blocks(2 * 256, 4);
        blocks.stop = &f.stop;
        blocks.stopAt = c.stopAt;
        const UnpackResult result = f.run(blocks, 256, format);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_TRUE(result.headerMatchesData);
        EXPECT_EQ(result.bytesWritten, c.dataBytes);
        if (c.encoding == kEncodingMuLaw) {
            ASSERT_EQ(f.sink.bytes.size(), size_t(kAuHeaderSize + c.dataBytes));
            // The AU header holds its data size big-endian at bytes 8 to 11; these sizes fit in
            // the low two bytes.
            EXPECT_EQ(f.sink.bytes[10] << 8 | f.sink.bytes[11], c.dataBytes);
        } else {
            ASSERT_EQ(f.sink.bytes.size(), size_t(kWavHeaderSize + c.dataBytes));
            // In a WAV header the RIFF size is 36 plus the data size, and the data chunk size sits
            // at byte 40.
            EXPECT_EQ(le32At(f.sink.bytes, 4), 36 + c.dataBytes);
            EXPECT_EQ(le32At(f.sink.bytes, 40), c.dataBytes);
        }
    }
}

TEST(UnpackRun, SinkThatCannotGoBackReportsTheMismatch)
{
    RunFixture f;
    f.sink.canPatch = false;
    RampBlocks blocks(2 * 256, 4);
    // Only 1024 of the 2000 samples arrive, so the header written first keeps stating 4000 bytes.
    blocks.dryAfter = 2; // the blocks run out before the run's length
    const UnpackResult result = f.run(blocks, 256, wav16Stereo(1000));
    EXPECT_EQ(result.outcome, UnpackOutcome::finished);
    EXPECT_FALSE(result.headerMatchesData);
    EXPECT_EQ(result.bytesWritten, 2 * 1024);
}

TEST(UnpackRun, StoppedRebuildHasNoTail)
{
    const std::vector<uint8_t> raw = test::distinctRawBytes(40);
    // One segment of 900 one-byte samples at offset 20 splits the 40 raw bytes into a 20-byte head
    // and a 20-byte tail, making 940 bytes when finished.
    const std::vector<SegmentEntry> segments = {{1, kEncodingSigned, 20, 900}};
    test::PackedSource source(raw, segments, 1024);
    OutputFormat format;
    format.rebuildMode = 1;
    format.channels = 1;
    // Three blocks of 512: the first 512 samples are dropped, and the next 1024 cover the
    // segment's 900 samples.
    format.sampleFrames = 1024 + 512;
    format.rateShift = 2;

    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "finished");
        RunFixture f;
        f.info = source.info;
        RampBlocks blocks(512, 3);
        blocks.stop = &f.stop;
        blocks.stopAt = cancel ? 1 : -1;
        const UnpackResult result = f.run(blocks, 512, format, source.file);
        EXPECT_EQ(result.outcome, cancel ? UnpackOutcome::stopped : UnpackOutcome::finished);
        // Cancelled after the second block: raw head and 512 samples, nothing after them.
        EXPECT_EQ(f.sink.bytes.size(), cancel ? 20u + 512 : 940u);
        EXPECT_EQ(std::vector<uint8_t>(f.sink.bytes.begin(), f.sink.bytes.begin() + 20),
                  std::vector<uint8_t>(raw.begin(), raw.begin() + 20));
    }
}

TEST(UnpackRun, LengthTheHeaderCannotStateWritesNothing)
{
    RunFixture f;
    RampBlocks blocks(2 * 256, 1);
    // 0x7FFFFFFF frames at 4 bytes each overflow the header's 32-bit size, so not even the header
    // is written.
    const UnpackResult result = f.run(blocks, 256, wav16Stereo(0x7FFFFFFF));
    EXPECT_EQ(result.outcome, UnpackOutcome::tooLong);
    EXPECT_TRUE(f.sink.bytes.empty());
}

// progressShift is the smallest shift that brings a total to 512 or less; for example, 1,000,000
// >> 10 is 976, too many, so the shift is 11, giving 488.
TEST(UnpackRun, ProgressRangeIsCutTo512Steps)
{
    EXPECT_EQ(progressShift(512), 0);
    EXPECT_EQ(progressShift(513), 1);
    EXPECT_EQ(1'000'000 >> progressShift(1'000'000), 488);
    // Stereo at 44100 Hz, 100,000 frames.
    const int64_t total = unpackProgressTotal(wav16Stereo(100'000));
    // As in the first test, the 199,999 last sample index is cut to a multiple of 256: 781 × 256 =
    // 199,936, and 199,936 >> 9 is 390.
    EXPECT_EQ(total, 199'936);
    EXPECT_EQ(progressShift(total), 9);
    EXPECT_EQ(total >> progressShift(total), 390);
    EXPECT_EQ(unpackProgressTotal(wav16Stereo(0)), 0);
}

} // namespace
} // namespace zarrow
