// The plug-in as programs use it: gst-launch-1.0 pipelines with decodebin, zarrowdec and
// playbin, and gst-play-1.0, compared with what zr unpack writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_support.hpp"

namespace zarrow::test {
namespace {

constexpr int kFrames = 3;

// The WAV file's sound that `pipeline` writes to gst.wav, and the one zr unpack --type wav16
// writes with `options`, both from in.zr in the folder.
void expectSameSound(const ZrFolder& folder, const std::string& pipeline, const std::string& options = "")
{
    const CommandResult gst = runCommand(folder, "gst-launch-1.0 -q " + pipeline);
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
    EXPECT_EQ(compared, 16);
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
    const CommandResult found = runCommand(folder, "gst-typefind-1.0 in.zr wave.zr");
    EXPECT_NE(found.out.find("in.zr - audio/x-zarrow"), std::string::npos) << found.out;
    EXPECT_EQ(found.out.find("wave.zr - audio/x-zarrow"), std::string::npos) << found.out;
}

// Files the type finder takes but the decoder refuses: an error message from the element with
// the reason, pulled or pushed; a player goes on with the next file.
TEST(GstZarrow, RefusedFilesGiveAnErrorMessageAndPlayersGoOn)
{
    const std::vector<uint8_t> good = streamFile({2, 0, 2, 44100}, 1);
    // The file with one byte of its "fmt " body changed.
    const auto fmtBody = [&](std::vector<uint8_t> file, size_t at, uint8_t value) {
        const std::string_view id = "fmt ";
        const auto fmt = std::search(file.begin(), file.end(), id.begin(), id.end());
        fmt[8 + static_cast<std::ptrdiff_t>(at)] = value;
        return file;
    };
    const struct {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string reason;
    } cases[] = {
        {"chunks missing", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'Z', 'R', 'i', 't', 'j', 'u', 'n', 'k'}, "Bad file format"},
        {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 40), "Bad file format"},
        {"version 2", fmtBody(good, 7, 2), "File is of unsupported version"},
        {"three channels", fmtBody(good, 5, 3), "Bad file format"},
        {"band layout 9", fmtBody(good, 6, 9), "Bad file format"},
    };
    ZrFolder folder;
    writeBytes(folder / "good.zr", good);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(folder / "bad.zr", c.bytes);
        for (const std::string pipeline : {"filesrc location=bad.zr ! zarrowdec ! fakesink", "fdsrc fd=0 ! zarrowdec ! fakesink < bad.zr"}) {
            const CommandResult result = runCommand(folder, "gst-launch-1.0 " + pipeline);
            EXPECT_NE(result.status, 0) << pipeline;
            const std::string all = result.out + result.err;
            EXPECT_NE(all.find("ERROR: from element /GstPipeline:pipeline0/GstZarrowDec:zarrowdec0: " + c.reason),
                      std::string::npos) << pipeline << "\n" << all;
        }
        const CommandResult player = runCommand(folder, "gst-play-1.0 --audiosink=fakesink bad.zr good.zr");
        const std::string said = player.out + player.err;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("Now playing " + (folder / "good.zr").string()), std::string::npos) << said;
        EXPECT_NE(said.find("Reached end of play list."), std::string::npos) << said;
    }
}

} // namespace
} // namespace zarrow::test
