// Unpacking from the Play button: each file type gives the bytes zr unpack gives for the same
// settings and noise history; the progress dialog follows the run and Cancel stops it; "Ask
// name" and its Cancel; a file that cannot be created.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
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

using Bands = std::array<uint8_t, 11>;
constexpr Bands kDefaultBands{26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26};

// A stereo 44100 Hz file of `frames` frames, noise in every band and atoms in every frame, whose
// source was a 16-bit WAV file with a trailer after its samples.
std::vector<uint8_t> stereoFile(int frames, const std::string& sourceName)
{
    const int64_t samples = 2 * (int64_t{frames} * 32768 - 32768 / 3);
    test::SourceLayout source = test::wavSource(samples, 2);
    source.sourceName = sourceName;
    return test::zarrowFile({2, 2, 0}, frames, source, 44100);
}

// The output of the unpack run that a fresh player makes after opening the file and pressing
// Play: its decoder is set up twice (at the open and at Play), and the noise tables follow that
// history. With no set-up before (setUpsBefore 0) it is what zr unpack writes.
std::vector<uint8_t> unpackedAfter(const std::vector<uint8_t>& file, const PlayerSettings& settings, int setUpsBefore)
{
    StreamInfo info;
    EXPECT_EQ(parseContainerHeader(file, info), HeaderResult::Ok);
    const OutputFormat format = deriveOutputFormat(info, settings, true);
    DecoderState decoder;
    NoiseSeed seed;
    for (int setUp = 0; setUp <= setUpsBefore; ++setUp) {
        int32_t rateShift = format.rateShift;
        EXPECT_EQ(decoder.decoderSetUp({info.streamData, size_t(info.streamBytes)}, format.sampleFrames,
                                       info.streamRateShift, rateShift, info.channels,
                                       runDownmixesToMono(settings, true), info.bandLayout, seed),
                  kSetUpOk);
    }
    test::MemorySink sink;
    const std::atomic<bool> stop{false};
    unpackRun(decoder, settings.equalizer.bands, {.format = format, .info = info, .file = file, .sink = sink, .stop = stop});
    return sink.bytes;
}

void storeUnpackSettings(const PlayerSettings& settings)
{
    storeToolWindowsShown(false, false);
    storeSetting("file", "unpackToFile", 1);
    storeSetting("file", "fileType", settings.file.fileType);
    storeSetting("file", "askName", settings.file.askName);
    storeSetting("output", "speed", settings.output.speed);
    storeSetting("output", "downmixToMono", settings.output.downmixToMono);
    for (size_t i = 0; i < settings.equalizer.bands.size(); ++i)
        storeSetting("equalizer", std::to_string(i).c_str(), settings.equalizer.bands[i]);
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (std::string(found.cFileName) != "." && std::string(found.cFileName) != "..")
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// The file is there and nobody writes it any more.
bool closedFile(const std::string& path)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

class UnpackToFile : public PlayerTest {
protected:
    // Starts the player on the Zarrow file in folder (its current folder) and presses Play.
    static HWND startAndPlay(PlayerProcess& player)
    {
        const HWND main = mainWindowOf(player);
        if (!main)
            return nullptr;
        EXPECT_TRUE(waitUntil([&] { return playButtonEnabled(main); })) << "the file did not open";
        postCommand(main, kPlayButton);
        return main;
    }

    // Waits for the run writing path to end: the file closed and the Play button back.
    static bool waitForRunEnd(HWND main, const std::string& path, DWORD timeoutMs = 60000)
    {
        return waitUntil(
            [&] { return closedFile(path) && windowText(childById(main, kPlayButton)) == "Play"; }, timeoutMs);
    }

    static std::string zarrowPath(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = freshFolder("unpack-inputs-" + name) + "in.zr";
        writeBytesTo(path, bytes);
        return path;
    }
};

struct TypeCase {
    const char* name;
    uint8_t fileType;
    uint8_t speed;
    bool mono;
    Bands bands;
    std::string storedName; // the source name in the Zarrow file
    std::string written;    // the name of the output in the current folder
};

class UnpackTypes : public UnpackToFile, public testing::WithParamInterface<TypeCase> {};

TEST_P(UnpackTypes, GivesTheBytesOfZrUnpack)
{
    const TypeCase& c = GetParam();
    const std::vector<uint8_t> file = stereoFile(3, c.storedName);
    PlayerSettings settings;
    settings.file.fileType = c.fileType;
    settings.output.speed = c.speed;
    settings.output.downmixToMono = c.mono ? 1 : 0;
    settings.equalizer.bands = c.bands;
    storeUnpackSettings(settings);
    const std::string input = zarrowPath(c.name, file);
    const std::string folder = freshFolder(std::string("unpack-") + c.name);

    PlayerProcess player('"' + input + '"', folder);
    const HWND main = startAndPlay(player);
    ASSERT_TRUE(main);
    ASSERT_TRUE(waitForRunEnd(main, folder + c.written)) << "no " << c.written << " was written";
    EXPECT_FALSE(findTopWindow(player.id(), "#32770", nullptr)) << "a box or dialog is still up";
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{c.written}) << "a stored name may not leave the folder";
    std::vector<uint8_t> written;
    ASSERT_TRUE(readBytesFrom(folder + c.written, written));
    EXPECT_EQ(written, unpackedAfter(file, settings, 1));
    closeAndExpectExit(player, main);
}

const Bands kShaped{20, 30, 29, 0, 26, 12, 7, 1, 2, 3, 29};

INSTANTIATE_TEST_SUITE_P(
    Types, UnpackTypes,
    testing::Values(TypeCase{"Original", 0, 0, true, kDefaultBands, "SOUND.WAV", "SOUND.WAV"},
                    TypeCase{"Wav8", 1, 2, false, kDefaultBands, "C:\\SOUNDS\\..\\DRUMS.WAV", "DRUMS.WAV"},
                    TypeCase{"Wav16", 2, 1, true, kShaped, "SOUND.WAV", "SOUND.WAV"},
                    TypeCase{"Au", 3, 0, false, kDefaultBands, "..\\..\\outside.au", "outside.au"}),
    [](const testing::TestParamInfo<TypeCase>& param) { return std::string(param.param.name); });

// 200 frames of 32768 stereo samples: 13,085,355 samples less one, cut to a multiple of 256,
// is 13,085,184; shifted right by 15 that is 399 steps.
constexpr int kLongFrames = 200;
constexpr int kLongRange = 399;

TEST_F(UnpackToFile, TheProgressDialogFollowsTheRunAndCancelStopsIt)
{
    const struct {
        const char* name;
        uint8_t fileType;
    } cases[] = {{"Wav16", 2}, {"Original", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = stereoFile(kLongFrames, "SOUND.WAV");
        PlayerSettings settings;
        settings.file.fileType = c.fileType;
        storeUnpackSettings(settings);
        const std::string input = zarrowPath(std::string("long-") + c.name, file);
        const std::string folder = freshFolder(std::string("unpack-cancel-") + c.name);
        PlayerProcess player('"' + input + '"', folder);
        const HWND main = startAndPlay(player);
        ASSERT_TRUE(main);

        const HWND dialog = waitForDialog(player.id(), "Unpacking to file");
        ASSERT_TRUE(dialog) << "no progress dialog";
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
        EXPECT_FALSE(IsWindowEnabled(main)) << "the main window takes input while the dialog is up";
        EXPECT_EQ(dialogText(dialog, 130), "Writing to SOUND.WAV");
        EXPECT_EQ(dialogText(dialog, IDCANCEL), "Cancel");
        saveImage(captureWindow(dialog), std::string("progress-dialog-") + c.name);
        HWND bar = nullptr;
        for (HWND child : children(dialog))
            if (className(child) == "msctls_progress32")
                bar = child;
        ASSERT_TRUE(bar) << "no progress bar";
        const RECT barPlace = placeInParent(bar);
        EXPECT_EQ((std::array<LONG, 4>{barPlace.left, barPlace.top, barPlace.right, barPlace.bottom}),
                  (std::array<LONG, 4>{8, 34, 276, 44}));
        EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 0);
        EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), kLongRange);

        // The bar moves; Cancel as soon as it has. The run is not held back by the bar, so the
        // press comes early: a run of this length takes about a second here.
        int last = 0;
        bool forward = true;
        ASSERT_TRUE(waitUntil(
            [&] {
                const int now = static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0));
                forward = forward && now >= last;
                last = now;
                return now >= kLongRange / 20;
            },
            60000))
            << "the bar stopped at " << last;
        EXPECT_TRUE(forward) << "the bar went back";
        ASSERT_TRUE(pressAndWaitGone(dialog, IDCANCEL));
        ASSERT_TRUE(waitForRunEnd(main, folder + "SOUND.WAV", 20000)) << "Cancel did not stop the run";
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_FALSE(findTopWindow(player.id(), "#32770", nullptr));

        std::vector<uint8_t> written;
        ASSERT_TRUE(readBytesFrom(folder + "SOUND.WAV", written));
        const std::vector<uint8_t> whole = unpackedAfter(file, settings, 1);
        ASSERT_GT(written.size(), 44u);
        EXPECT_LT(written.size(), whole.size()) << "the run went on to the end after Cancel";
        if (c.fileType == 0) {
            // The source file rebuilt as far as the run went; the raw tail is missing.
            EXPECT_TRUE(std::equal(written.begin(), written.end(), whole.begin()));
        } else {
            // The samples written so far, and a header that states exactly them.
            EXPECT_EQ(le32(written, 4), written.size() - 8);
            EXPECT_EQ(le32(written, 40), written.size() - 44);
            EXPECT_EQ((written.size() - 44) % 4, 0u);
            EXPECT_TRUE(std::equal(written.begin() + 44, written.end(), whole.begin() + 44));
        }
        closeAndExpectExit(player, main);
    }
}

// The name field of a save dialog: an edit, in a combo box in the newer dialogs.
HWND nameField(HWND dialog)
{
    const HWND box = childById(dialog, 0x47C);
    HWND edit = box ? FindWindowExA(box, nullptr, "ComboBox", nullptr) : nullptr;
    edit = box ? FindWindowExA(edit ? edit : box, nullptr, "Edit", nullptr) : nullptr;
    return edit ? edit : childById(dialog, 0x480);
}

TEST_F(UnpackToFile, AskNameWritesWhereTheUserSaysOrNothingOnCancel)
{
    const std::vector<uint8_t> file = stereoFile(3, "SOUND.WAV");
    PlayerSettings settings;
    settings.file.fileType = 2;
    settings.file.askName = 1;
    storeUnpackSettings(settings);
    storeToolWindowsShown(true, false);
    const std::string input = zarrowPath("ask", file);
    const std::string folder = freshFolder("unpack-ask");
    // A name in other scripts than the system's code page.
    const std::string chosen = freshFolder("unpack-ask-chosen") + "выбран 選択 🎵.wav";
    PlayerProcess player('"' + input + '"', folder);
    const HWND main = startAndPlay(player);
    ASSERT_TRUE(main);

    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "Save");
        const HWND dialog = waitForDialog(player.id(), "Save unpacked file as ...");
        ASSERT_TRUE(dialog) << "no save dialog";
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
        const HWND name = nameField(dialog);
        ASSERT_TRUE(name);
        EXPECT_EQ(windowText(name), "SOUND.WAV") << "the stored name is offered";
        if (cancel) {
            ASSERT_TRUE(pressAndWaitGone(dialog, IDCANCEL));
            EXPECT_TRUE(waitUntil([&] { return windowText(childById(main, kPlayButton)) == "Play"; }));
            settle(main);
            EXPECT_FALSE(findTopWindow(player.id(), "#32770", "Unpacking to file"));
            EXPECT_TRUE(filesIn(folder).empty()) << "a file was written";
            postCommand(main, kPlayButton); // and again, this time saving
            continue;
        }
        // A band moved while the dialog is up is in the file: the fifth point goes to 0.
        const HWND equalizer = waitForWindowOfClass(player.id(), "ZR_Equalizer");
        ASSERT_TRUE(equalizer);
        pressKey(childById(equalizer, kFirstBand + 4), VK_END);
        settings.equalizer.bands[6] = 0;
        SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
        ASSERT_TRUE(pressAndWaitGone(dialog, IDOK));
        ASSERT_TRUE(waitForRunEnd(main, chosen));
    }
    EXPECT_TRUE(filesIn(folder).empty());
    std::vector<uint8_t> written;
    ASSERT_TRUE(readBytesFrom(chosen, written));
    // Two set-ups came before this run's: the open's and the cancelled Play's.
    EXPECT_EQ(written, unpackedAfter(file, settings, 2));
    closeAndExpectExit(player, main);
}

// A stored name that leaves no usable file name (a device, or only dots) is never written to:
// the user is asked for a name instead.
TEST_F(UnpackToFile, AnUnusableStoredNameAsksForAName)
{
    PlayerSettings settings;
    settings.file.fileType = 1;
    storeUnpackSettings(settings);
    const std::vector<uint8_t> file = stereoFile(3, "C:\\..");
    const std::string input = zarrowPath("unusable", file);
    const std::string folder = freshFolder("unpack-unusable");
    const std::string chosen = folder + "named.wav";
    PlayerProcess player('"' + input + '"', folder);
    const HWND main = startAndPlay(player);
    ASSERT_TRUE(main);
    const HWND dialog = waitForDialog(player.id(), "Save unpacked file as ...");
    ASSERT_TRUE(dialog) << "no save dialog";
    EXPECT_EQ(windowText(nameField(dialog)), "");
    SendMessageA(nameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    ASSERT_TRUE(pressAndWaitGone(dialog, IDOK));
    ASSERT_TRUE(waitForRunEnd(main, chosen));
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"named.wav"});
    std::vector<uint8_t> written;
    ASSERT_TRUE(readBytesFrom(chosen, written));
    EXPECT_EQ(written, unpackedAfter(file, settings, 1));
    closeAndExpectExit(player, main);
}

TEST_F(UnpackToFile, AFileThatCannotBeCreatedIsReported)
{
    PlayerSettings settings;
    settings.file.fileType = 1;
    storeUnpackSettings(settings);
    const std::string input = zarrowPath("blocked", stereoFile(3, "SOUND.WAV"));
    const std::string folder = freshFolder("unpack-blocked");
    ASSERT_TRUE(CreateDirectoryA((folder + "SOUND.WAV").c_str(), nullptr));
    PlayerProcess player('"' + input + '"', folder);
    const HWND main = startAndPlay(player);
    ASSERT_TRUE(main);
    const MessageBoxSeen box = waitForMessageBox(player.id());
    ASSERT_TRUE(box.window);
    EXPECT_EQ(box.caption, "ZR player");
    EXPECT_EQ(box.text, "Can't create file");
    EXPECT_FALSE(findTopWindow(player.id(), "#32770", "Unpacking to file"));
    ASSERT_TRUE(pressAndWaitGone(box.window, IDOK));
    EXPECT_TRUE(waitUntil([&] { return windowText(childById(main, kPlayButton)) == "Play"; }));
    closeAndExpectExit(player, main);
}

} // namespace
} // namespace zarrow::gui
