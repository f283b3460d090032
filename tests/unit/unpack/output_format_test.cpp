/*
 * Checks deriveOutputFormat and runDownmixesToMono. From a stream's header fields and the player
 * settings, they choose the rate shift, the frame count and rate after it, the channel count,
 * whether the original format is rebuilt, and the sample width and encoding. A table of cases
 * covers speed, mono downmix, the Original file type, an unknown file type, and unpacking to a
 * file versus playing. A second test feeds in header values that are out of range.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/unpack/output_format.hpp"

namespace zarrow {
namespace {

// Builds a StreamInfo with only the fields the derivation reads.
StreamInfo stream(int32_t frames, uint8_t rateShift, uint8_t channels, int32_t rate)
{
    StreamInfo info;
    info.sampleFrames = frames;
    info.streamRateShift = rateShift;
    info.channels = channels;
    info.sampleRate = rate;
    return info;
}

// Builds a record that differs from the defaults only in file type, speed and the Mono switch.
PlayerSettings settings(uint8_t fileType, uint8_t speed, bool mono)
{
    PlayerSettings s;
    s.file.fileType = fileType;
    s.output.speed = speed;
    s.output.downmixToMono = mono ? 1 : 0;
    return s;
}

struct FormatCase {
    std::string name;
    StreamInfo info;
    PlayerSettings settings;
    // True when unpacking to a file, false when playing.
    bool unpackToFile;
    OutputFormat expected;
    // What runDownmixesToMono should return for these settings and this destination.
    bool downmix;
};

TEST(OutputFormat, DerivedFromStreamAndSettings)
{
    // A 44100 Hz stream with two halving steps: at speed 0 the 100,001 frames and 44100 Hz become
    // 25,000 and 11,025, and the odd frame is dropped.
    const StreamInfo stereo44 = stream(100'001, 2, 2, 44100);
    // One halving step; a speed of 2 asks for more than it has, so it keeps its own 22050 Hz.
    const StreamInfo stereo22 = stream(50'000, 1, 2, 22050);
    // Fields: rateShift, sampleFrames, sampleRate, channels, rebuildMode, bytesPerSample, sampleEncoding.
    const FormatCase cases[] = {
        {"44100 stream at speed 0", stereo44, settings(kFileTypeWav16, 0, false), true,
         {0, 25'000, 11025, 2, 0, 2, kEncodingSigned}, false},
        {"speed above the stream's plays at the stream's rate", stereo22, settings(kFileTypeWav8, 2, false), true,
         {1, 50'000, 22050, 2, 0, 1, kEncodingUnsigned}, false},
        {"mono downmix", stereo44, settings(kFileTypeAu, 1, true), true,
         {1, 50'000, 22050, 1, 0, 1, kEncodingMuLaw}, true},
        {"Original to a file ignores speed and Mono", stereo44, settings(kFileTypeOriginal, 0, true), true,
         {2, 100'001, 44100, 2, 1, 1, 0}, false},
        {"an unknown file type rebuilds as Original", stereo44, settings(9, 0, true), true,
         {2, 100'001, 44100, 2, 1, 1, 0}, false},
        {"Original played honours speed and Mono", stereo44, settings(kFileTypeOriginal, 0, true), false,
         {0, 25'000, 11025, 1, 1, 1, 0}, true},
        {"WAV settings apply when playing too", stereo22, settings(kFileTypeWav16, 0, false), false,
         {0, 25'000, 11025, 2, 0, 2, kEncodingSigned}, false},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination matters only for the Original type: unpacked to a file it keeps the
        // stream's full rate and channels, while played it follows speed and Mono.
        const OutputFormat f = deriveOutputFormat(c.info, c.settings, c.unpackToFile);
        EXPECT_EQ(f.rateShift, c.expected.rateShift);
        EXPECT_EQ(f.sampleFrames, c.expected.sampleFrames);
        EXPECT_EQ(f.sampleRate, c.expected.sampleRate);
        EXPECT_EQ(f.channels, c.expected.channels);
        EXPECT_EQ(f.rebuildMode, c.expected.rebuildMode);
        EXPECT_EQ(f.bytesPerSample, c.expected.bytesPerSample);
        EXPECT_EQ(f.sampleEncoding, c.expected.sampleEncoding);
        // The downmix answer depends only on the settings and the destination, so it is checked
        // against the same case as the format.
        EXPECT_EQ(runDownmixesToMono(c.settings, c.unpackToFile), c.downmix);
    }
}

// With a shift of 200, -1000 frames and 44100 Hz must still give -1 and 0, the results of any
// large right shift of those numbers.
TEST(OutputFormat, HeaderValuesOutOfRangeDoNotShiftTooFar)
{
    // A damaged header's rate step; the decoder refuses it later, the derivation must not.
    const OutputFormat f = deriveOutputFormat(stream(-1000, 200, 2, 44100), settings(kFileTypeWav16, 0, false), true);
    EXPECT_EQ(f.rateShift, 0);
    EXPECT_EQ(f.sampleFrames, -1);
    EXPECT_EQ(f.sampleRate, 0);
}

} // namespace
} // namespace zarrow
