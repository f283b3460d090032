// zr pack end to end: the packed file, written to standard output byte for byte, rebuilds its
// source (every byte outside the audio, the audio close), and no file is replaced unasked.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/cli_fixtures.hpp"
#include "cli/tone_wav.hpp"
#include "cli/zr_test_support.hpp"

namespace zarrow::test {
namespace {

// Signal to error ratio in dB of 16-bit little-endian samples.
double signalToError(const uint8_t* source, const uint8_t* rebuilt, size_t bytes)
{
    double signal = 0, error = 0;
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        const double a = static_cast<int16_t>(source[i] | source[i + 1] << 8);
        const double b = static_cast<int16_t>(rebuilt[i] | rebuilt[i + 1] << 8);
        signal += a * a;
        error += (a - b) * (a - b);
    }
    return 10 * std::log10(signal / std::max(error, 1.0));
}

TEST(ZrPack, PackedFileRebuildsItsSourceAndSoundsLikeIt)
{
    const ToneWav wav = toneWav(1.0);
    ZrFolder folder;
    writeBytes(folder / "song.wav", wav.bytes);
    // Packed to standard output (the names test packs into a file): bytes as they are.
    const ZrResult packed = folder.run("pack -q -o - song.wav");
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(packed.err, "");
    const std::vector<uint8_t> file(packed.out.begin(), packed.out.end());
    StreamInfo info;
    ASSERT_EQ(parseContainerHeader(file, info), HeaderResult::Ok);
    EXPECT_STREQ(info.sourceName, "song.wav");
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 2);

    PlayerSettings original;
    original.file.fileType = kFileTypeOriginal;
    const std::vector<uint8_t> rebuilt = unpackedInProcess(file, original);
    ASSERT_EQ(rebuilt.size(), wav.bytes.size());
    const size_t dataEnd = wav.dataOffset + wav.dataLength;
    EXPECT_TRUE(std::equal(wav.bytes.begin(), wav.bytes.begin() + long(wav.dataOffset), rebuilt.begin()));
    EXPECT_TRUE(std::equal(wav.bytes.begin() + long(dataEnd), wav.bytes.end(), rebuilt.begin() + long(dataEnd)));
    // The packed sound is close to its source (26 dB here, on Linux and under Wine alike).
    EXPECT_GT(signalToError(wav.bytes.data() + wav.dataOffset, rebuilt.data() + wav.dataOffset, wav.dataLength), 20.0);

    // An existing file is kept without --force.
    writeBytes(folder / "song.zr", {1, 2, 3});
    const ZrResult again = folder.run("pack -q song.wav");
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "song.wav: song.zr exists; use --force to overwrite it\n");
    EXPECT_EQ(readBytes(folder / "song.zr"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"song.wav", "song.zr"}));
}

} // namespace
} // namespace zarrow::test
