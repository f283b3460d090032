#include "pack/source/stream_layout.hpp"

#include <gtest/gtest.h>

#include "source_fixtures.hpp"

namespace zarrow::pack {
namespace {

using namespace testing;

TEST(StreamLayout, SegmentsFollowTheGapsTheUnpackerDrops)
{
    // Stereo 16-bit: a first segment of 3 samples (an odd count over two channels) and a second
    // of 2. The timeline is 512 silent samples, the first segment, 1024 silent samples, the
    // second, rounded up to whole sample frames.
    std::vector<uint8_t> chunks;
    putChunk(chunks, "fmt ", fmtBody(1, 2, 22050, 16));
    putChunk(chunks, "data", {1, 0, 2, 0, 3, 0});
    putChunk(chunks, "data", {4, 0, 5, 0});
    const SourceFile source = readSourceFile(riffWave(chunks), "s.wav");
    const StreamTimeline timeline = layOutStream(source);

    EXPECT_EQ(timeline.channels, 2);
    EXPECT_EQ(timeline.segmentStarts, (std::vector<int64_t>{512, 512 + 3 + 1024}));
    const int64_t total = 512 + 3 + 1024 + 2;
    EXPECT_EQ(timeline.sampleFrames, (total + 1) / 2);
    ASSERT_EQ(timeline.samples.size(), static_cast<size_t>(timeline.sampleFrames * 2));
    std::vector<int16_t> expected(timeline.samples.size(), 0);
    expected[512] = 1;
    expected[513] = 2;
    expected[514] = 3;
    expected[1539] = 4;
    expected[1540] = 5;
    EXPECT_EQ(timeline.samples, expected);
}

TEST(StreamLayout, NoAudioGivesAnEmptyStream)
{
    const SourceFile source = readSourceFile(auFile(1, 11025, 1, "", {}, 0), "e.au");
    const StreamTimeline timeline = layOutStream(source);
    EXPECT_EQ(timeline.sampleFrames, 0);
    EXPECT_TRUE(timeline.samples.empty());
}

TEST(StreamLayout, OnlyTheThreeStreamRatesAreTaken)
{
    EXPECT_EQ(streamRateShiftFor(11025), 0);
    EXPECT_EQ(streamRateShiftFor(22050), 1);
    EXPECT_EQ(streamRateShiftFor(44100), 2);
    for (int32_t rate : {0, 8000, 16000, 32000, 48000, 88200, -11025}) {
        try {
            streamRateShiftFor(rate);
            ADD_FAILURE() << rate << " accepted";
        } catch (const SourceError& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(rate)), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace zarrow::pack
