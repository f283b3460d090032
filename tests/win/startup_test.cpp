// Start-up: one instance per desktop, and the file named on the command line.

#include "tests/win/player_test.hpp"
#include "tests/win/zr_fixtures.hpp"

namespace zarrow::gui {
namespace {

class Startup : public PlayerTest {};

// The first instance is minimized before the second starts, so the restore and foreground checks
// below can only pass if the second instance brought it back; the second must then exit with code
// 0.
TEST_F(Startup, SecondInstanceBringsTheFirstForwardAndEnds)
{
    PlayerProcess first;
    const HWND main = mainWindowOf(first);
    ASSERT_TRUE(main);
    ShowWindow(main, SW_MINIMIZE);
    ASSERT_TRUE(waitUntil([&] { return IsIconic(main) != FALSE; }));
    // With the ".zr" key deleted beforehand, any file-type registration by the second instance
    // would recreate it and fail the check further down.
    deleteTree(HKEY_CLASSES_ROOT, ".zr");

    // The tail names a playable fixture plus "/p", so Play would become enabled in the first
    // instance if the file were passed on to it.
    PlayerProcess second('"' + fixtures().valid + "\" /p");
    const auto code = second.waitForExit();
    ASSERT_TRUE(code.has_value()) << "the second instance did not end";
    EXPECT_EQ(*code, 0u);

    EXPECT_TRUE(waitUntil([&] { return !IsIconic(main); })) << "the first instance was not restored";
    EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == main; })) << "the first instance is not in front";
    settle(main);
    EXPECT_FALSE(playButtonEnabled(main)) << "the second instance's file reached the first";
    // "#32770" is the window class of dialog and message boxes, so this finds any box the first
    // instance shows.
    EXPECT_FALSE(findTopWindow(first.id(), "#32770", nullptr)) << "a box appeared";
    EXPECT_FALSE(defaultString(HKEY_CLASSES_ROOT, ".zr").has_value()) << "the second instance wrote the registry";
    closeAndExpectExit(first, main);
}

// One command-line tail with what should follow from it: whether Play is enabled, whether playing
// starts, and the caption and body of the expected box.
struct CommandLineCase {
    const char* name;
    std::string tail;
    bool playable;
    bool plays;          // a second word starts playing at once
    std::string caption; // of the box the open shows; empty when none
    std::string text;
};

// Makes googletest print only the case name when a parameter is shown.
void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

class StartupFile : public PlayerTest, public testing::WithParamInterface<CommandLineCase> {};

TEST_P(StartupFile, OpensOrTellsWhy)
{
    const CommandLineCase& c = GetParam();
    PlayerProcess player(c.tail);
    // An expected box must be an unowned box with a lone OK button; it is answered with OK before
    // the main window is examined.
    if (!c.caption.empty()) {
        const MessageBoxSeen box = waitForMessageBox(player.id());
        ASSERT_TRUE(box.window) << "no message box";
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
        ASSERT_TRUE(pressAndWaitGone(box.window, IDOK));
    }
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    EXPECT_EQ(playButtonEnabled(main), c.playable);
    const HWND play = childById(main, kPlayButton);
    // With a second word, Play's caption must turn to "Stop" within 5000 ms; otherwise it must
    // still read "Play".
    if (c.plays)
        EXPECT_TRUE(waitUntil([&] { return windowText(play) == "Stop"; }, 5000)) << "it does not play";
    else
        EXPECT_EQ(windowText(play), "Play");
    EXPECT_FALSE(findTopWindow(player.id(), "#32770", nullptr)) << "a further box appeared";
    closeAndExpectExit(player, main);
}

std::vector<CommandLineCase> commandLineCases()
{
    const Fixtures& f = fixtures();
    // An unquoted path is cut at its first blank, so the message names only the part before it:
    // for "C:\a b\x.zr" it names "C:\a".
    const std::string cannotOpenBlankFolder = "Can't open file " + f.blankFolder.substr(0, f.blankFolder.find(' ')) +
                                              ", check the name and path";
    return {
        {"Plain", f.valid, true, false, "", ""},
        {"PlainWithSwitch", f.valid + " x", true, true, "", ""},
        {"SwitchAndMoreWords", f.valid + " /p extra words", true, true, "", ""},
        {"QuotedWithBlank", '"' + f.validInBlankFolder + '"', true, false, "", ""},
        {"QuotedWithBlankAndSwitch", '"' + f.validInBlankFolder + "\" /p", true, true, "", ""},
        {"UnquotedWithBlank", f.validInBlankFolder, false, false, "ZR player", cannotOpenBlankFolder},
        {"Missing", f.missing + " /p", false, false, "ZR player",
         "Can't open file " + f.missing + ", check the name and path"},
        {"NotRiff", f.notRiff + " /p", false, false, "ZR player", "Bad file format\n"},
        {"Version2", f.version2, false, false, "ZR player", "File is of unsupported version\n"},
        {"Empty", f.empty, false, false, "System Error", "System error : 1006"}, // ERROR_FILE_INVALID: nothing to map
        {"NameTooLong", std::string(300, 'a') + ".zr", false, false, "ZR player",
         "Can't open file " + std::string(300, 'a') + ".zr, check the name and path"},
    };
}

// Each case's name becomes its test name, so names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(CommandLine, StartupFile, testing::ValuesIn(commandLineCases()),
                         [](const testing::TestParamInfo<CommandLineCase>& param) { return param.param.name; });

} // namespace
} // namespace zarrow::gui
