/*
 * Checks the four lines that statusText builds from a StatusValues: the name, then rate, channels
 * and bit rate, then the length, then the position. A channel count of 0 gives "No file", and
 * values with nothing to divide by give dashes. A long name is cut from the front with "..." so
 * that the whole text fills exactly kStatusTextRoom. hundredFrames supplies the base values that
 * each test varies.
 */
#include <gtest/gtest.h>

#include "core/shell/status_readout.hpp"

namespace zarrow {
namespace {

StatusValues hundredFrames()
{
    // 1,000,000 bytes at 44100 Hz in 100 frames of 32768 samples, at frame 57.
    StatusValues v;
    v.name = "DRUMS.ZR";
    v.sampleRate = 44100;
    v.channels = 2;
    v.streamBytes = 1'000'000;
    v.frameCount = 100;
    v.streamFrameLength = 32768;
    v.nextFrame = 57;
    return v;
}

TEST(StatusReadout, NoHeaderReadShowsNoFile)
{
    StatusValues v = hundredFrames();
    v.channels = 0;
    EXPECT_EQ(statusText(v), "No file");
}

TEST(StatusReadout, FourLines)
{
    // 100 × 32768 samples at 44100 Hz is 74.3 s, so 1 min 14 sec; 8,000,000 bits over 74.3 s is
    // about 107.7 kbit/s, shown as 107; frame 57 is 57 × 32768 / 44100 = 42.35 s, so 0:42.
    EXPECT_EQ(statusText(hundredFrames()), "DRUMS.ZR\n44100Hz   stereo   107kbit/sec\n1 min 14 sec\nPosition\t: 0:42\n");
    StatusValues mono = hundredFrames();
    mono.channels = 1;
    mono.nextFrame = 0;
    EXPECT_EQ(statusText(mono), "DRUMS.ZR\n44100Hz   mono   107kbit/sec\n1 min 14 sec\nPosition\t: 0:00\n");
}

TEST(StatusReadout, NothingToDivideByShowsDashes)
{
    StatusValues noRate = hundredFrames();
    noRate.sampleRate = 0;
    EXPECT_EQ(statusText(noRate), "DRUMS.ZR\n0Hz   stereo   --kbit/sec\n-- min -- sec\nPosition\t: -:--\n");
    StatusValues noFrames = hundredFrames();
    noFrames.frameCount = 0;
    noFrames.nextFrame = 0;
    // With no frames the bit rate has nothing to divide by and shows dashes, while the length is
    // still a time: zero.
    EXPECT_EQ(statusText(noFrames), "DRUMS.ZR\n44100Hz   stereo   --kbit/sec\n0 min 00 sec\nPosition\t: 0:00\n");
}

TEST(StatusReadout, ChannelCountsBeyondStereoAreNamedByNumber)
{
    EXPECT_EQ(channelName(1), "mono");
    EXPECT_EQ(channelName(2), "stereo");
    // Any count above two is written as a number.
    EXPECT_EQ(channelName(7), "7 channels");
    EXPECT_EQ(channelName(255), "255 channels");
}

TEST(StatusReadout, LongNameIsShortenedToItsEnd)
{
    std::string path = "C:\\";
    // The path grows past 240 characters, so the name no longer fits and must be shortened.
    while (path.size() < 240)
        path += "Long Folder\\";
    path += "THE END.ZR";
    StatusValues v = hundredFrames();
    v.name = path;

    const std::string text = statusText(v);
    EXPECT_EQ(text.size(), kStatusTextRoom);
    const std::string details = "\n44100Hz   stereo   107kbit/sec\n1 min 14 sec\nPosition\t: 0:42\n";
    // The last three lines stay whole; only the name gives way.
    EXPECT_EQ(text.substr(text.size() - details.size()), details);
    const std::string name = text.substr(0, text.size() - details.size());
    EXPECT_EQ(name.substr(0, 3), "...");
    EXPECT_EQ(name.substr(name.size() - 10), "THE END.ZR");

    // A name that just fits is kept whole.
    const size_t fits = kStatusTextRoom - details.size();
    // The last fits characters of the path fill the room exactly.
    v.name = std::string_view(path).substr(path.size() - fits);
    // A name that fits exactly gets no "..." prefix.
    EXPECT_EQ(statusText(v), std::string(v.name) + details);
}

} // namespace
} // namespace zarrow
