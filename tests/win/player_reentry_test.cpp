// A command that arrives while a box or dialog raised by a command is up: Play pressed again
// while the box that Play raised waits for the user. The program stays responsive, the second
// Play is refused quietly (no second box, no run), and the box and the program close normally.

#include <windows.h>

#include "tests/win/player_playing.hpp"
#include "tests/win/tools_support.hpp"

namespace zarrow::gui {
namespace {

enum class Raised { badFormat, deviceError, cannotCreate, saveAsCancelled };

struct BoxCase {
    const char* name;
    Raised raised;
    const char* title;    // of the box or dialog that Play raises
    int dismiss;          // the button that closes it
    int boxesAtOpen;      // boxes the opening of the file raises before Play
    int boxesAfterward;   // further boxes of the same failure, each closed with OK
};

class PlayWhileItsBoxIsUp : public PlayingTest, public testing::WithParamInterface<BoxCase> {
protected:
    // The window thread handles a message sent to the main window within the time.
    static bool responsive(HWND main)
    {
        DWORD_PTR result = 0;
        return SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 3000, &result) != 0;
    }

    static HWND waitForBoxOrDialog(DWORD processId, const char* title)
    {
        HWND found = nullptr;
        waitUntil([&] { return (found = findTopWindow(processId, "#32770", title)) != nullptr; });
        return found;
    }

    static int dialogsUp(DWORD processId)
    {
        int count = 0;
        for (HWND window : topWindows(processId))
            count += className(window) == "#32770";
        return count;
    }
};

TEST_P(PlayWhileItsBoxIsUp, IsRefusedQuietlyAndEverythingClosesNormally)
{
    const BoxCase& c = GetParam();
    std::optional<NoSoundServer> noServer;
    std::string folder;
    SoundFile file;
    switch (c.raised) {
    case Raised::badFormat: file = refusedSoundFile("three-channels.zr"); break;
    case Raised::deviceError:
        noServer.emplace();
        file = soundFile("no-device.zr", 0, 1, 3);
        break;
    case Raised::cannotCreate:
    case Raised::saveAsCancelled:
        storeSetting("file", "unpackToFile", 1);
        storeSetting("file", "fileType", 1);
        storeSetting("file", "askName", c.raised == Raised::saveAsCancelled);
        file = soundFile("unpacked.zr", 0, 1, 3);
        folder = freshFolder(std::string("reentry-") + c.name);
        // A folder where the output file would go: it cannot be created.
        ASSERT_TRUE(CreateDirectoryA((folder + "SOUND.WAV").c_str(), nullptr));
        break;
    }
    PlayerProcess player(quoted(file.path), folder);
    // The open of a file named on the command line comes before the main window is shown.
    for (int box = 0; box < c.boxesAtOpen; ++box) {
        const MessageBoxSeen seen = waitForMessageBox(player.id(), 15000);
        ASSERT_TRUE(seen.window) << "no box at the open";
        ASSERT_TRUE(pressAndWaitGone(seen.window, IDOK));
    }
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    ASSERT_TRUE(waitUntil([&] { return playButtonEnabled(main); })) << "Play is not enabled";

    pressPlay(main);
    const HWND raised = waitForBoxOrDialog(player.id(), c.title);
    ASSERT_TRUE(raised) << "Play raised no \"" << c.title << "\"";
    pressPlay(main);
    postCommand(main, kMenuPlay);
    EXPECT_TRUE(responsive(main)) << "the window thread hangs";
    EXPECT_EQ(dialogsUp(player.id()), 1) << "the second Play raised another box";
    ASSERT_TRUE(pressAndWaitGone(raised, c.dismiss));
    for (int box = 0; box < c.boxesAfterward; ++box) {
        const MessageBoxSeen seen = waitForMessageBox(player.id());
        ASSERT_TRUE(seen.window) << "the failure's box " << box + 2 << " did not come";
        pressPlay(main);
        EXPECT_TRUE(responsive(main));
        ASSERT_TRUE(pressAndWaitGone(seen.window, IDOK));
    }
    // The refused Play left nothing behind: no further box, no run.
    EXPECT_FALSE(waitUntil([&] { return dialogsUp(player.id()) > 0; }, 1500)) << "a refused Play came back";
    EXPECT_EQ(playButtonText(main), "Play");
    closeAndExpectExit(player, main);
}

INSTANTIATE_TEST_SUITE_P(
    EachBoxACommandRaises, PlayWhileItsBoxIsUp,
    testing::Values(BoxCase{"BadFileFormat", Raised::badFormat, "ZR player", IDOK, 1, 0},
                    BoxCase{"DeviceError", Raised::deviceError, "waveOut Error", IDOK, 0, 1},
                    BoxCase{"CannotCreateFile", Raised::cannotCreate, "ZR player", IDOK, 0, 0},
                    BoxCase{"SaveAsCancelled", Raised::saveAsCancelled, "Save unpacked file as ...", IDCANCEL, 0,
                            0}),
    [](const testing::TestParamInfo<BoxCase>& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace zarrow::gui
