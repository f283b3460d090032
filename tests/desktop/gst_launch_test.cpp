// The plug-in as programs use it: gst-launch-1.0 pipelines with decodebin, zarrowdec and
// playbin, and gst-play-1.0, compared with what zr unpack writes. (Refused files are checked
// in a pipeline of the test's own: gst-launch-1.0 itself may hang after a preroll error.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/desktop_support.hpp"

namespace zarrow::test {
namespace {

constexpr int kFrames = 3;

// The WAV file's sound that `pipeline` writes to gst.wav, and the one zr unpack --type wav16
// writes with `options`, both from in.zr in the folder.
void expectSameSound(const ZrFolder& folder, const std::string& pipeline, const std::string& options = "")
{
    const ZrResult gst = runCommand(folder, "gst-launch-1.0 -q " + pipeline);
    ASSERT_EQ(gst.status, 0) << gst.out << gst.err;
    const ZrResult zr = folder.run("unpack in.zr --force --type wav16 -o zr.wav " + options);
    ASSERT_EQ(zr.status, 0) << zr.err;
    const WavSound expected = wavSound(readBytes(folder / "zr.wav"));
    const WavSound got = wavSound(readBytes(folder / "gst.wav"));
    ASSERT_TRUE(expected.valid && got.valid);
    EXPECT_EQ(got.rate, expected.rate);
    EXPECT_EQ(got.channels, expected.channels);
    EXPECT_EQ(got.bits, 16);
    ASSERT_FALSE(expected.data.empty());
    EXPECT_TRUE(got.data == expected.data) << got.data.size() << " bytes, expected " << expected.data.size();
}

const std::string kDecodebin = "filesrc location=in.zr ! decodebin ! wavenc ! filesink location=gst.wav";

TEST(GstZarrow, DecodebinGivesWhatUnpackWritesForTheExampleAndEveryLayoutAndStep)
{
    ZrFolder folder;
    writeBytes(folder / "in.zr", readBytes(ZR_EXAMPLE_FILE));
    {
        SCOPED_TRACE("the example file");
        expectSameSound(folder, kDecodebin);
    }
    int compared = 1;
    for (const StreamCase& c : everyLayoutAndStep()) {
        SCOPED_TRACE(describe(c));
        writeBytes(folder / "in.zr", streamFile(c, kFrames));
        expectSameSound(folder, kDecodebin);
        ++compared;
    }
    {
        SCOPED_TRACE("a file cut short at 60 % of its bytes: its sound, then silence");
        std::vector<uint8_t> cut = streamFile(everyLayoutAndStep().back(), 10);
        cut.resize(cut.size() * 6 / 10);
        writeBytes(folder / "in.zr", cut);
        expectSameSound(folder, kDecodebin);
        ++compared;
    }
    EXPECT_EQ(compared, 17);
}

TEST(GstZarrow, RequestedRateAndChannelsGiveWhatUnpackWritesWithThoseOptions)
{
    const struct {
        int rate;
        int channels;
        std::string options;
    } cases[] = {
        {44100, 2, ""},
        {22050, 2, "--rate 22050"},
        {11025, 2, "--rate 11025"},
        {44100, 1, "--mono"},
        {11025, 1, "--rate 11025 --mono"},
    };
    ZrFolder folder;
    writeBytes(folder / "in.zr", streamFile({2, 1, 2, 44100}, kFrames));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        expectSameSound(folder,
                        "filesrc location=in.zr ! zarrowdec ! audio/x-raw,rate=" + std::to_string(c.rate) +
                            ",channels=" + std::to_string(c.channels) + " ! wavenc ! filesink location=gst.wav",
                        c.options);
    }
}

// A source that cannot be read at random (a pipe) and the auto-plugging player bin.
TEST(GstZarrow, PushedBytesAndPlaybinGiveTheSameSound)
{
    ZrFolder folder;
    writeBytes(folder / "in.zr", streamFile({2, 3, 1, 22050}, kFrames));
    {
        SCOPED_TRACE("pushed");
        expectSameSound(folder, "fdsrc fd=0 ! decodebin ! wavenc ! filesink location=gst.wav < in.zr");
    }
    {
        SCOPED_TRACE("playbin");
        expectSameSound(folder, "playbin uri=file://" + (folder / "in.zr").string() +
                                    " audio-sink=\"wavenc ! filesink location=" + (folder / "gst.wav").string() + "\"");
    }
}

TEST(GstZarrow, TypeFinderNamesZarrowFilesOnly)
{
    ZrFolder folder;
    writeBytes(folder / "in.zr", streamFile({1, 0, 0, 11025}, 1));
    writeBytes(folder / "wave.zr", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    const ZrResult found = runCommand(folder, "gst-typefind-1.0 in.zr wave.zr");
    EXPECT_NE(found.out.find("in.zr - audio/x-zarrow"), std::string::npos) << found.out;
    EXPECT_EQ(found.out.find("wave.zr - audio/x-zarrow"), std::string::npos) << found.out;
}

// A player built on playbin reports a file the decoder refuses and plays the next one.
TEST(GstZarrow, PlayersReportRefusedFilesAndGoOn)
{
    ZrFolder folder;
    writeBytes(folder / "good.zr", streamFile({2, 0, 2, 44100}, 1));
    writeBytes(folder / "bad.zr", refusedFiles().front().bytes);
    const ZrResult player = runCommand(folder, "gst-play-1.0 --audiosink=fakesink bad.zr good.zr < /dev/null", 20);
    EXPECT_EQ(player.status, 0) << "gst-play-1.0 did not end";
    const std::string said = player.out + player.err;
    EXPECT_NE(said.find("Bad file format"), std::string::npos) << said;
    EXPECT_NE(said.find("Now playing " + (folder / "good.zr").string()), std::string::npos) << said;
    EXPECT_NE(said.find("Reached end of play list."), std::string::npos) << said;
}

} // namespace
} // namespace zarrow::test
