// The road of one file through every window, as a new user takes it: into the Play list through
// the Edit/Insert dialog's Browse button, the Equalizer moved, "Unpack to file" chosen in the
// Options dialog, then Play on the Play list, with the progress dialog, into a WAV file.

#include <windows.h>
#include <commctrl.h>

#include <atomic>

#include "core/container/container_header.hpp"
#include "core/decoder/decoder_state.hpp"
#include "core/unpack/output_format.hpp"
#include "core/unpack/unpack_run.hpp"
#include "tests/cli/cli_fixtures.hpp"
#include "tests/unit/unpack/memory_sink.hpp"
#include "tests/win/player_test.hpp"
#include "tests/win/tools_support.hpp"

namespace zarrow::gui {
namespace {

// Options dialog controls.
constexpr int kUnpackToFileBox = 106;
constexpr int kWav16Button = 116;

// The name field of a file dialog.
HWND nameField(HWND dialog)
{
    const HWND box = childById(dialog, 0x47C);
    HWND edit = box ? FindWindowExA(box, nullptr, "ComboBox", nullptr) : nullptr;
    edit = box ? FindWindowExA(edit ? edit : box, nullptr, "Edit", nullptr) : nullptr;
    return edit ? edit : childById(dialog, 0x480);
}

class Road : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        removePath(playlistFile());
    }
    void TearDown() override { removePath(playlistFile()); }
};

TEST_F(Road, AFileGoesFromThePlayListThroughTheEqualizerIntoAWavFile)
{
    const int frames = 3;
    test::SourceLayout source = test::wavSource(2 * (int64_t{frames} * 32768 - 32768 / 3), 2);
    source.sourceName = "ROAD.WAV";
    const std::vector<uint8_t> zarrow = test::zarrowFile({2, 2, 0}, frames, source, 44100);
    // The output goes to the current folder, which a file dialog moves to the folder it shows
    // when a file is chosen.
    const std::string folder = freshFolder("road");
    const std::string input = folder + "road.zr";
    writeBytesTo(input, zarrow);

    PlayerProcess player("", folder); // a first run: both tool windows open
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    const HWND playlist = waitForWindowOfClass(player.id(), "ZR_PlayList");
    const HWND equalizer = waitForWindowOfClass(player.id(), "ZR_Equalizer");
    ASSERT_TRUE(playlist && equalizer) << "the tool windows did not open on the first run";
    saveImage(captureWindow(GetDesktopWindow()), "road-start");

    // Insert, Browse, choose the file: its path and its name fill the fields.
    PostMessageA(childById(playlist, kInsertButton), BM_CLICK, 0, 0);
    const HWND item = waitForDialog(player.id(), "Edit/Insert item");
    ASSERT_TRUE(item);
    saveImage(captureWindow(item), "edit-insert-dialog");
    PostMessageA(childById(item, 204), BM_CLICK, 0, 0);
    const HWND browse = waitForDialog(player.id(), "Browse");
    ASSERT_TRUE(browse) << "no Browse dialog";
    // Into the folder first, then the file, as a user finds it.
    SendMessageA(nameField(browse), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    PostMessageA(browse, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    settle(browse);
    ASSERT_TRUE(IsWindow(browse));
    SendMessageA(nameField(browse), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("road.zr"));
    ASSERT_TRUE(pressAndWaitGone(browse, IDOK));
    settle(item);
    EXPECT_EQ(dialogText(item, 133), input);
    EXPECT_EQ(dialogText(item, 134), "road.zr");
    ASSERT_TRUE(pressAndWaitGone(item, IDOK));
    const RemoteList list(childById(playlist, kListView), player.id());
    EXPECT_EQ(list.rows(), std::vector<std::string>{input + "|road.zr"});

    // The Equalizer: the lowest point to the bottom, the third one up a step.
    pressKey(childById(equalizer, kFirstBand), VK_END);
    pressKey(childById(equalizer, kFirstBand + 2), VK_UP);

    // Options: unpack to a 16-bit WAV file.
    postCommand(main, 215);
    const HWND options = waitForDialog(player.id(), "Options");
    ASSERT_TRUE(options);
    SendMessageA(childById(options, kUnpackToFileBox), BM_CLICK, 0, 0);
    SendMessageA(childById(options, kWav16Button), BM_CLICK, 0, 0);
    ASSERT_TRUE(pressAndWaitGone(options, IDOK));

    PostMessageA(childById(playlist, kListPlayButton), BM_CLICK, 0, 0);
    const std::string output = folder + "ROAD.WAV";
    bool progressSeen = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            // A picture of the progress dialog for people reading the results, if it is caught.
            if (const HWND progress = progressSeen ? nullptr : findTopWindow(player.id(), "#32770", "Unpacking to file")) {
                progressSeen = true;
                saveImage(captureWindow(progress), "road-progress");
            }
            const HANDLE file = CreateFileA(output.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (file == INVALID_HANDLE_VALUE)
                return false;
            CloseHandle(file);
            return windowText(childById(playlist, kListPlayButton)) == "Play";
        },
        60000))
        << "the Play list did not unpack its entry";
    saveImage(captureWindow(GetDesktopWindow()), "road-end");

    // What zr unpack gives for these settings, after the one set-up of the open step.
    PlayerSettings settings;
    settings.file.fileType = kFileTypeWav16;
    settings.equalizer.bands = {26, 26, 0, 26, 27, 26, 26, 26, 26, 26, 26};
    StreamInfo info;
    ASSERT_EQ(parseContainerHeader(zarrow, info), HeaderResult::Ok);
    const OutputFormat format = deriveOutputFormat(info, settings, true);
    DecoderState decoder;
    NoiseSeed seed;
    for (int setUp = 0; setUp < 2; ++setUp) {
        int32_t rateShift = format.rateShift;
        decoder.decoderSetUp({info.streamData, size_t(info.streamBytes)}, format.sampleFrames, info.streamRateShift,
                             rateShift, info.channels, false, info.bandLayout, seed);
    }
    test::MemorySink expected;
    const std::atomic<bool> stop{false};
    unpackRun(decoder, settings.equalizer.bands, {.format = format, .info = info, .file = zarrow, .sink = expected, .stop = stop});
    std::vector<uint8_t> written;
    ASSERT_TRUE(readBytesFrom(output, written));
    EXPECT_EQ(written, expected.bytes);
    closeAndExpectExit(player, main);
}

} // namespace
} // namespace zarrow::gui
