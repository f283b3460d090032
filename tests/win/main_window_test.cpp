// The main window: its layout, the open step's effect on Play, the Help boxes, and the places
// it keeps between runs.

#include "tests/win/player_test.hpp"

#include <commctrl.h>
#include "tests/win/zr_fixtures.hpp"

namespace zarrow::gui {
namespace {

// Adds nothing to PlayerTest, so every test below starts the player under that fixture's set-up.
class MainWindow : public PlayerTest {};

// One expected child control of the main window, compared field by field in LayoutAsDesigned; the
// rows must come in the same order as children() returns the controls.
struct ChildLayout {
    const char* className;
    int id;
    const char* text;
    RECT place;
    // Compared only after masking the real style with 0xFFFF00FF, so bits 8 through 15 of each
    // control's style play no part.
    LONG_PTR style;
};

TEST_F(MainWindow, LayoutAsDesigned)
{
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    EXPECT_EQ(className(main), "Zarrow Player");
    EXPECT_EQ(windowText(main), "Zarrow Player");
    // Every bit in wanted must be set; other set bits are allowed.
    const LONG_PTR wanted = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | 0x80;
    EXPECT_EQ(windowStyle(main) & wanted, wanted);
    // No sizing frame and no maximise box, so the window cannot be resized.
    EXPECT_EQ(windowStyle(main) & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
    RECT outer;
    RECT client;
    GetWindowRect(main, &outer);
    GetClientRect(main, &client);
    // The outer width includes the frame, while GetClientRect's top is always 0, so client.bottom
    // is the client height of 86.
    EXPECT_EQ(outer.right - outer.left, 298);
    EXPECT_EQ(client.bottom, 86);

    // Rows follow the order children() returns; a control that moves in the child order fails the
    // class and id checks even if its layout is right.
    const ChildLayout expected[] = {
        {"ZR_Stat", 0, "", {8, 2, 212, 62}, WS_CHILD | WS_VISIBLE},
        {"Button", kOpenButton, "Open", {220, 2, 286, 22}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"Button", kPlayButton, "Play", {220, 27, 286, 61}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED},
        // The bar ends at the client area's bottom edge: none of it is cut off.
        {"msctls_trackbar32", 0, "", {0, 64, 290, 86},
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_BOTH | TBS_NOTICKS},
    };
    const std::vector<HWND> controls = children(main);
    // Stops the test before the loop could index expected past its four rows when the counts
    // differ.
    ASSERT_EQ(controls.size(), std::size(expected));
    for (size_t i = 0; i < controls.size(); ++i) {
        const ChildLayout& e = expected[i];
        SCOPED_TRACE(e.className);
        EXPECT_EQ(className(controls[i]), e.className);
        EXPECT_EQ(GetDlgCtrlID(controls[i]), e.id);
        EXPECT_EQ(windowText(controls[i]), e.text);
        const RECT place = placeInParent(controls[i]);
        EXPECT_EQ(place.left, e.place.left);
        EXPECT_EQ(place.top, e.place.top);
        EXPECT_EQ(place.right, e.place.right);
        EXPECT_EQ(place.bottom, e.place.bottom);
        EXPECT_EQ(windowStyle(controls[i]) & 0xFFFF00FF, e.style);
    }
    saveImage(captureWindow(main), "main-window-no-file");
    closeAndExpectExit(player, main);
}

// Play, as button and as menu item, is enabled only while a file is loaded, and each open attempt
// may change that.
TEST_F(MainWindow, PlayFollowsTheOpenStep)
{
    const Fixtures& f = fixtures();
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    EXPECT_FALSE(playButtonEnabled(main));
    EXPECT_FALSE(playMenuItemEnabled(player, main));

    openThroughDialog(player, main, f.valid, kMenuOpen);
    EXPECT_TRUE(playButtonEnabled(main));
    EXPECT_TRUE(playMenuItemEnabled(player, main));

    openThroughDialog(player, main, ""); // Cancel keeps the loaded file
    EXPECT_TRUE(playButtonEnabled(main));
    EXPECT_FALSE(findTopWindow(player.id(), "#32770", nullptr));

    openThroughDialog(player, main, f.notRiff);
    const MessageBoxSeen box = waitForMessageBox(player.id());
    EXPECT_EQ(box.caption, "ZR player");
    EXPECT_EQ(box.text, "Bad file format\n");
    ASSERT_TRUE(pressAndWaitGone(box.window, IDOK));
    settle(main);
    // Unlike a file that cannot be opened at all (next test), a file that opens but fails the
    // format check leaves nothing loaded, so Play is disabled again.
    EXPECT_FALSE(playButtonEnabled(main));
    EXPECT_FALSE(playMenuItemEnabled(player, main));

    openThroughDialog(player, main, f.validInBlankFolder);
    EXPECT_TRUE(playButtonEnabled(main));
    closeAndExpectExit(player, main);
}

TEST_F(MainWindow, FailedOpenKeepsTheLoadedFile)
{
    placeMainWindowInTheClear();
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    openThroughDialog(player, main, fixtures().valid);
    // Taken before the failing open, to show afterwards that the display did not change.
    const Image before = statusPicture(main);

    // The dialog only lets existing files through; a file gone between choosing and opening
    // is what "cannot be opened" means here.
    const std::string vanishing = fixtures().folder + "vanishing.zr";
    CopyFileA(fixtures().valid.c_str(), vanishing.c_str(), FALSE);
    // Opening the copy with share mode 0 holds it exclusively, so the dialog still sees the file
    // exist but the player's own open of it fails.
    const HANDLE locked = CreateFileA(vanishing.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    openThroughDialog(player, main, vanishing);
    const MessageBoxSeen box = waitForMessageBox(player.id());
    EXPECT_EQ(box.caption, "ZR player");
    EXPECT_EQ(box.text, "Can't open file " + vanishing + ", check the name and path");
    ASSERT_TRUE(pressAndWaitGone(box.window, IDOK));
    // The handle stays open until the box is answered, so the lock covers the player's open; it is
    // closed before DeleteFileA, which would fail on a file held open without delete sharing.
    CloseHandle(locked);
    DeleteFileA(vanishing.c_str());

    EXPECT_TRUE(playButtonEnabled(main));
    // Forces the window and its children to repaint, so the comparison sees what the player paints
    // now rather than what is left on screen.
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    EXPECT_EQ(differingPixels(statusPicture(main), before), 0) << "the display changed";
    closeAndExpectExit(player, main);
}

TEST_F(MainWindow, OpenDialogOffersZarrowFilesFirst)
{
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    postCommand(main, kOpenButton);
    HWND dialog = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (dialog = findTopWindow(player.id(), "#32770", "Open file for playing")) != nullptr; }));
    // Looked up by the control id that the Open dialog gives its type box.
    const HWND types = childById(dialog, 0x470); // "Files of type"
    ASSERT_TRUE(types);
    ASSERT_EQ(SendMessageA(types, CB_GETCOUNT, 0, 0), 2);
    // CB_GETLBTEXT takes no buffer size, so 64 characters must hold the longest entry; both texts
    // checked here are far shorter.
    wchar_t text[64];
    SendMessageW(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"Zarrow files (*.zr)");
    SendMessageW(types, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"All Files (*.*)");
    // The Zarrow filter, entry 0, is the one selected when the dialog opens.
    EXPECT_EQ(SendMessageA(types, CB_GETCURSEL, 0, 0), 0);
    saveImage(captureWindow(dialog), "open-dialog");
    ASSERT_TRUE(pressAndWaitGone(dialog, IDCANCEL));
    closeAndExpectExit(player, main);
}

// A Help menu command to post and the caption and text of the box it should show.
struct InfoBox {
    int command;
    const char* caption;
    const char* text;
};

TEST_F(MainWindow, HelpBoxes)
{
    const InfoBox boxes[] = {
        {217, "About",
         "Zarrow Player\nPlays Zarrow files (.zr) and unpacks them to .WAV, .AU or the original file."},
        {218, "Contact info",
         "To get last version & other info see DUruzo home page at\nhttp://www.morvane.example/duruzo/\n"
         "E-mail: duruzo@morvane.example"},
        {219, "Known bugs", "- walking among controls in some windows\nusing TAB key don't work (not implemented yet).\n"},
    };
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    for (const InfoBox& expected : boxes) {
        SCOPED_TRACE(expected.caption);
        postCommand(main, expected.command);
        const MessageBoxSeen box = waitForMessageBox(player.id());
        ASSERT_TRUE(box.window);
        EXPECT_EQ(box.caption, expected.caption);
        EXPECT_EQ(box.text, expected.text);
        // Each box must be owned by the main window, not left without an owner.
        EXPECT_EQ(box.owner, main);
        EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
        saveImage(captureWindow(box.window), std::string("box-") + expected.caption);
        ASSERT_TRUE(pressAndWaitGone(box.window, IDOK));
    }
    closeAndExpectExit(player, main);
}

// The outer rectangle in screen coordinates; its left and top are what the player stores as X and
// Y.
RECT placeOf(HWND window)
{
    RECT place;
    GetWindowRect(window, &place);
    return place;
}

void moveTo(HWND window, int x, int y)
{
    // SWP_NOSIZE and SWP_NOZORDER change only the position, and SWP_NOACTIVATE leaves the focus
    // where it is.
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    settle(window);
}

uint32_t storedNumber(const char* subkey, const char* name)
{
    const auto values = readKey(HKEY_LOCAL_MACHINE, std::string(kSettingsPath) + "\\" + subkey);
    // A missing key or value yields 0xDEADBEEF, which no expectation here equals, so an absent
    // setting fails the check instead of passing as 0.
    return values && values->count(name) ? values->at(name).number() : 0xDEADBEEF;
}

TEST_F(MainWindow, PlaceSurvivesCloseButNotExit)
{
    {
        PlayerProcess player;
        const HWND main = mainWindowOf(player);
        ASSERT_TRUE(main);
        moveTo(main, 123, 77);
        closeAndExpectExit(player, main);
    }
    // Written when the first run's window was closed at 123, 77.
    EXPECT_EQ(storedNumber("main", "X"), 123u);
    EXPECT_EQ(storedNumber("main", "Y"), 77u);

    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    // The second run reads the stored place back at start-up.
    EXPECT_EQ(placeOf(main).left, 123);
    EXPECT_EQ(placeOf(main).top, 77);
    // File, Exit keeps the place read at start-up, and the tool windows' show settings.
    moveTo(main, 300, 200);
    postCommand(main, kMenuExit);
    const auto code = player.waitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0u);
    // After the move to 300, 200 and File, Exit, the stored values are still 123 and 77, not the
    // new place.
    EXPECT_EQ(storedNumber("main", "X"), 123u);
    EXPECT_EQ(storedNumber("main", "Y"), 77u);
    EXPECT_EQ(storedNumber("equalizer", "show"), 1u);
    EXPECT_EQ(storedNumber("playlist", "show"), 1u);
}

// Closing the main window destroys the tool windows, which clears their `show` settings; the
// copies taken at the close put back whether each was open.
TEST_F(MainWindow, ToolWindowsOpenAtCloseOpenAgain)
{
    {
        PlayerProcess player;
        const HWND main = mainWindowOf(player);
        ASSERT_TRUE(main);
        // Both tool windows must be open at start-up for the close below to change only the
        // equalizer's setting.
        const HWND equalizer = findTopWindow(player.id(), "ZR_Equalizer", nullptr);
        ASSERT_TRUE(equalizer);
        ASSERT_TRUE(findTopWindow(player.id(), "ZR_PlayList", nullptr));
        PostMessageA(equalizer, WM_CLOSE, 0, 0);
        ASSERT_TRUE(waitUntil([&] { return !IsWindow(equalizer); }));
        closeAndExpectExit(player, main);
    }
    // After the close, the equalizer's show is 0 because it was closed first, and the play list's
    // is 1 because it was still open.
    EXPECT_EQ(storedNumber("equalizer", "show"), 0u);
    EXPECT_EQ(storedNumber("playlist", "show"), 1u);

    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    EXPECT_FALSE(findTopWindow(player.id(), "ZR_Equalizer", nullptr));
    EXPECT_TRUE(findTopWindow(player.id(), "ZR_PlayList", nullptr));
    closeAndExpectExit(player, main);
}

// The parameter chooses how the player is left: true posts File, Exit, false posts WM_CLOSE.
class LeavingWhilePlaying : public PlayerTest, public testing::WithParamInterface<bool> {};

// Sound stops and the program ends normally whether the window is closed or File, Exit is used.
TEST_P(LeavingWhilePlaying, EndsTheRunAndTheProgram)
{
    // With " /p" after the file name, the run starts without a Play press, as the wait for "Stop"
    // below checks.
    PlayerProcess player(fixtures().hundredFrames + " /p");
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    ASSERT_TRUE(waitUntil([&] { return windowText(childById(main, kPlayButton)) == "Stop"; }, 5000));
    // Sound is under way once the position has moved past the first frame.
    const HWND bar = FindWindowExA(main, nullptr, "msctls_trackbar32", nullptr);
    ASSERT_TRUE(waitUntil([&] { return SendMessageA(bar, TBM_GETPOS, 0, 0) >= 1; }, 5000)) << "the position stands still";
    if (GetParam())
        postCommand(main, kMenuExit);
    else
        PostMessageA(main, WM_CLOSE, 0, 0);
    // Ten seconds for the run to stop and the process to end; no value means it did not.
    const auto code = player.waitForExit(10000);
    ASSERT_TRUE(code.has_value()) << "the player did not end";
    EXPECT_EQ(*code, 0u);
}

// Names the two cases Exit and Close after the parameter.
INSTANTIATE_TEST_SUITE_P(CloseOrExit, LeavingWhilePlaying, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) { return param.param ? "Exit" : "Close"; });

TEST_F(MainWindow, ClosedWhileMinimisedReopensWhereItWas)
{
    {
        PlayerProcess player;
        const HWND main = mainWindowOf(player);
        ASSERT_TRUE(main);
        // Moved before minimising, so the place to be kept is 210, 150 and not wherever the
        // minimised window sits.
        moveTo(main, 210, 150);
        ShowWindow(main, SW_MINIMIZE);
        ASSERT_TRUE(waitUntil([&] { return IsIconic(main) != FALSE; }));
        closeAndExpectExit(player, main);
    }
    // The stored place is the one from before minimising.
    EXPECT_EQ(storedNumber("main", "X"), 210u);
    EXPECT_EQ(storedNumber("main", "Y"), 150u);
}

// With its left edge left to the system, a window's top can be taken as a show command: a
// stored top of 3 (maximise) must not come back as one.
TEST_F(MainWindow, PlaceOffEveryScreenFallsBackToTheSystemsPlace)
{
    // The cast stores -32000 as its 32-bit pattern, a left edge far off any screen.
    writeNumber(HKEY_LOCAL_MACHINE, std::string(kSettingsPath) + "\\main", "X", static_cast<uint32_t>(-32000));
    writeNumber(HKEY_LOCAL_MACHINE, std::string(kSettingsPath) + "\\main", "Y", 3);
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    // Only the primary screen is checked: the window must overlap it.
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT place = placeOf(main);
    RECT overlap;
    // IntersectRect returns nonzero only when the two rectangles share some area, so a window
    // placed off the screen fails here.
    EXPECT_TRUE(IntersectRect(&overlap, &screen, &place)) << "the window is off the screen";
    // The stored top of 3 must not leave the window maximised.
    EXPECT_FALSE(IsZoomed(main));
    closeAndExpectExit(player, main);
}

} // namespace
} // namespace zarrow::gui
