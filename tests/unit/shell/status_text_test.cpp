/*
 * Checks the time and bit-rate formatting helpers. formatPosition and formatDuration turn a frame
 * count into a time through the frame length and sample rate, and formatBitRate gives whole
 * kbit/s. Dashes appear when the rate or the frame count is zero or negative. bitRateKbps and
 * playingSeconds stay correct at the largest header values.
 */
#include <gtest/gtest.h>

#include "core/shell/status_text.hpp"

namespace zarrow {
namespace {

TEST(StatusText, TimesOfFrameCounts)
{
    // 1 frame of 44100 samples at 44100 Hz is one second.
    EXPECT_EQ(formatPosition(0, 44100, 44100), "0:00");
    EXPECT_EQ(formatPosition(61, 44100, 44100), "1:01");
    EXPECT_EQ(formatPosition(600, 44100, 44100), "10:00");
    EXPECT_EQ(formatDuration(125, 44100, 44100), "2 min 05 sec");
}

TEST(StatusText, StreamOfHundredFrames)
{
    // 1,000,000 bytes, 44100 Hz, 100 frames of 32768 samples.
    EXPECT_EQ(formatBitRate(1'000'000, 44100, 100, 32768), "107");
    // 100 × 32768 / 44100 = 74.3 s, which shows as 1 min 14 sec.
    EXPECT_EQ(formatDuration(100, 32768, 44100), "1 min 14 sec");
    EXPECT_EQ(formatPosition(57, 32768, 44100), "0:42");
}

TEST(StatusText, NothingToDivideByGivesDashes)
{
    EXPECT_EQ(formatDuration(100, 32768, 0), "-- min -- sec");
    EXPECT_EQ(formatPosition(5, 32768, 0), "-:--");
    EXPECT_EQ(formatPosition(5, 32768, -44100), "-:--");
    EXPECT_EQ(formatBitRate(1000, 0, 100, 32768), "--");
    EXPECT_EQ(formatBitRate(1000, 44100, 0, 32768), "--");
    // No frames is still a time: zero.
    EXPECT_EQ(formatDuration(0, 32768, 44100), "0 min 00 sec");
}

TEST(StatusText, LargestHeaderValuesDoNotOverflow)
{
    // The expected value is about 4.5e12 kbit/s, even though eight times the square of 0x7FFFFFFF
    // lies beyond the signed 64-bit range.
    EXPECT_EQ(bitRateKbps(0x7FFFFFFF, 0x7FFFFFFF, 1, 8192), 4503599623176LL);
    // 262,144 frames × 8192 samples is 2^31 seconds at 1 Hz, one more than the largest 32-bit
    // signed value.
    EXPECT_EQ(playingSeconds(0x7FFFFFFF / 8192 + 1, 8192, 1), 2147483648LL);
}

} // namespace
} // namespace zarrow
