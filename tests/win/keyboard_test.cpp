// The keyboard: TAB and Shift+TAB through the controls of every window, the main window's keys
// (Space, Escape, the arrows, Page Up and Down, Ctrl+O), Delete in the play list and the media
// keys. Keys without a modifier are posted to the control that has the focus, as the keyboard
// would send them; keys with one (Ctrl, Shift) go through the system's input, which holds the
// modifier's state.

#include <windows.h>
#include <commctrl.h>

#include "tests/win/player_playing.hpp"
#include "tests/win/tools_support.hpp"
#include "tests/win/zr_fixtures.hpp"

namespace zarrow::gui {
namespace {

HWND focusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

// Presses key with the modifiers held, through the system's input, into the foreground window.
void typeKeys(HWND window, std::initializer_list<WORD> held, WORD key)
{
    SetForegroundWindow(GetAncestor(window, GA_ROOT));
    settle(window);
    std::vector<INPUT> inputs;
    const auto add = [&](WORD code, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (WORD modifier : held)
        add(modifier, false);
    add(key, false);
    add(key, true);
    for (auto it = std::rbegin(held); it != std::rend(held); ++it)
        add(*it, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A key posted to whatever control of window has the focus (the window itself when none has).
void postKey(HWND window, WORD key)
{
    const HWND focus = focusOf(window);
    pressKey(focus ? focus : window, key);
}

void postMediaKey(HWND window, int command)
{
    PostMessageA(window, WM_APPCOMMAND, reinterpret_cast<WPARAM>(window), MAKELPARAM(0, command));
    settle(window);
}

class Keyboard : public PlayingTest {
protected:
    void SetUp() override
    {
        PlayingTest::SetUp();
        removePath(playlistFile());
        storeToolWindowsShown(false, false);
    }
    void TearDown() override { removePath(playlistFile()); }

    // TAB goes round the window's controls in order, and Shift+TAB back.
    static void expectTabOrder(HWND window, const std::vector<HWND>& order)
    {
        ASSERT_FALSE(order.empty());
        for (HWND control : order)
            ASSERT_TRUE(control);
        SetForegroundWindow(window);
        ASSERT_TRUE(waitUntil([&] {
            const HWND focus = focusOf(window);
            return focus == window || IsChild(window, focus);
        })) << "the window did not take the focus";
        for (size_t step = 0; step <= order.size() && focusOf(window) != order[0]; ++step)
            postKey(window, VK_TAB);
        ASSERT_EQ(focusOf(window), order[0]) << "TAB never reached the first control";
        const size_t size = order.size();
        for (size_t step = 1; step <= size; ++step) {
            postKey(window, VK_TAB);
            const HWND expected = order[step % size];
            EXPECT_TRUE(waitUntil([&] { return focusOf(window) == expected; }, 3000))
                << "TAB " << step << ": the focus is on id " << GetDlgCtrlID(focusOf(window)) << ", not on id "
                << GetDlgCtrlID(expected);
        }
        for (size_t step = 1; step <= size; ++step) {
            typeKeys(window, {VK_SHIFT}, VK_TAB);
            const HWND expected = order[(size - step) % size];
            EXPECT_TRUE(waitUntil([&] { return focusOf(window) == expected; }, 3000))
                << "Shift+TAB " << step << ": the focus is on id " << GetDlgCtrlID(focusOf(window))
                << ", not on id " << GetDlgCtrlID(expected);
        }
    }
};

TEST_F(Keyboard, TabAndShiftTabGoThroughTheControlsOfEveryWindow)
{
    storeToolWindowsShown(true, true);
    PlayerProcess player('"' + fixtures().valid + '"');
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    ASSERT_TRUE(playButtonEnabled(main));
    {
        SCOPED_TRACE("main window");
        expectTabOrder(main, {childById(main, kOpenButton), childById(main, kPlayButton), positionBarOf(main)});
    }
    const HWND list = waitForWindowOfClass(player.id(), "ZR_PlayList");
    ASSERT_TRUE(list);
    {
        SCOPED_TRACE("Play list");
        std::vector<HWND> order;
        for (int id : {kListView, kLoopBox, kRandomBox, kSelectedOnlyBox, kInsertButton, kDeleteButton, kListPlayButton})
            order.push_back(childById(list, id));
        expectTabOrder(list, order);
    }
    const HWND equalizer = waitForWindowOfClass(player.id(), "ZR_Equalizer");
    ASSERT_TRUE(equalizer);
    {
        SCOPED_TRACE("Equalizer");
        std::vector<HWND> order;
        for (int band = 0; band < 9; ++band) // the nine sliders, left to right
            order.push_back(childById(equalizer, kFirstBand + band));
        order.push_back(childById(equalizer, kResetButton));
        expectTabOrder(equalizer, order);
    }
    closeAndExpectExit(player, main);
}

// Space does what the Play button does: start, pause, resume. Escape ends the run.
TEST_F(Keyboard, SpacePlaysPausesAndResumesAndEscapeEndsTheRun)
{
    PlayerProcess player('"' + fixtures().hundredFrames + '"');
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    ASSERT_TRUE(playButtonEnabled(main));
    postKey(main, VK_SPACE);
    ASSERT_TRUE(waitForButton(main, "Stop")) << "Space did not start the run";
    ASSERT_TRUE(waitForBar(main, 1));
    postKey(main, VK_SPACE);
    ASSERT_TRUE(waitForButton(main, "Play")) << "Space did not pause";
    settle(main);
    const int pausedAt = barPosition(main);
    Sleep(1000);
    EXPECT_EQ(barPosition(main), pausedAt) << "the run went on while paused";
    postKey(main, VK_SPACE);
    ASSERT_TRUE(waitForButton(main, "Stop")) << "Space did not resume";
    EXPECT_TRUE(waitForBar(main, pausedAt + 1)) << "the run did not go on";
    postKey(main, VK_ESCAPE);
    EXPECT_TRUE(waitForRunEnd(main, 3000)) << "Escape did not end the run";
    // Space starts a new run from the beginning.
    postKey(main, VK_SPACE);
    EXPECT_TRUE(waitForButton(main, "Stop"));
    postKey(main, VK_ESCAPE);
    EXPECT_TRUE(waitForRunEnd(main, 3000));
    closeAndExpectExit(player, main);
}

// The arrows seek one frame, Page Up and Page Down ten, within the file: stopped or playing.
TEST_F(Keyboard, ArrowsAndPageKeysSeek)
{
    PlayerProcess player('"' + fixtures().hundredFrames + '"');
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    ASSERT_TRUE(playButtonEnabled(main));
    const struct {
        WORD key;
        int frame;
    } steps[] = {{VK_RIGHT, 1}, {VK_NEXT, 11}, {VK_NEXT, 21}, {VK_LEFT, 20}, {VK_PRIOR, 10},
                 {VK_PRIOR, 0}, {VK_PRIOR, 0}, {VK_LEFT, 0}};
    for (const auto& step : steps) {
        postKey(main, step.key);
        EXPECT_EQ(barPosition(main), step.frame) << "key " << step.key;
    }
    // While playing, the run goes on from the frame sought.
    postKey(main, VK_SPACE);
    ASSERT_TRUE(waitForButton(main, "Stop"));
    for (int i = 0; i < 5; ++i)
        postKey(main, VK_NEXT);
    EXPECT_TRUE(waitForBar(main, 50, 3000)) << "at " << barPosition(main);
    EXPECT_LT(barPosition(main), 60);
    postKey(main, VK_ESCAPE);
    EXPECT_TRUE(waitForRunEnd(main, 3000));
    closeAndExpectExit(player, main);
}

TEST_F(Keyboard, CtrlOOpensTheOpenDialog)
{
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    typeKeys(main, {VK_CONTROL}, 'O');
    HWND dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = findTopWindow(player.id(), "#32770", "Open file for playing")) != nullptr; }))
        << "Ctrl+O showed no Open dialog";
    EXPECT_TRUE(pressAndWaitGone(dialog, IDCANCEL));
    closeAndExpectExit(player, main);
}

class KeyboardPlaylist : public Keyboard {
protected:
    void SetUp() override
    {
        Keyboard::SetUp();
        storeToolWindowsShown(false, true);
    }

    // Entries of 10, 20, 30 ... frames (11025 Hz mono): the position bar's range tells which plays.
    static std::vector<PlaylistEntry> entries(int count)
    {
        std::vector<PlaylistEntry> list;
        for (int k = 1; k <= count; ++k) {
            const SoundFile file = longSoundFile("keys" + std::to_string(k) + ".zr", 10 * k);
            list.push_back(makePlaylistEntry(file.path, "entry " + std::to_string(k)));
        }
        return list;
    }
};

TEST_F(KeyboardPlaylist, DeleteDeletesTheSelectedEntries)
{
    writeBytesTo(playlistFile(), playlistBytes({makePlaylistEntry("a.zr", "A"), makePlaylistEntry("b.zr", "B"),
                                                makePlaylistEntry("c.zr", "C")}));
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    const HWND window = waitForWindowOfClass(player.id(), "ZR_PlayList");
    ASSERT_TRUE(window);
    const RemoteList list(childById(window, kListView), player.id());
    list.select({0, 2});
    pressKey(list.handle(), VK_DELETE);
    EXPECT_EQ(list.rows(), std::vector<std::string>{"b.zr|B"});
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readBytesFrom(playlistFile(), bytes));
    EXPECT_EQ(bytes, playlistBytes({makePlaylistEntry("b.zr", "B")})) << "the deletion is saved";
    closeAndExpectExit(player, main);
}

// Play/pause and stop act on the open file; next and previous on the play list's run. Sent to
// the main window or to a tool window alike (the focus may be in either).
TEST_F(KeyboardPlaylist, MediaKeysPlayPauseStopAndStepThroughThePlayList)
{
    writeBytesTo(playlistFile(), playlistBytes(entries(3)));
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    const HWND list = waitForWindowOfClass(player.id(), "ZR_PlayList");
    ASSERT_TRUE(list);

    PostMessageA(childById(list, kListPlayButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return barMaximum(main) == 10 && playButtonText(main) == "Stop"; }))
        << "the first entry did not start";
    const struct {
        HWND to;
        int command;
        int entryFrames;
    } steps[] = {{main, APPCOMMAND_MEDIA_NEXTTRACK, 20},     {list, APPCOMMAND_MEDIA_NEXTTRACK, 30},
                 {main, APPCOMMAND_MEDIA_PREVIOUSTRACK, 20}, {list, APPCOMMAND_MEDIA_PREVIOUSTRACK, 10},
                 {main, APPCOMMAND_MEDIA_PREVIOUSTRACK, 10}, {main, APPCOMMAND_MEDIA_NEXTTRACK, 20}};
    for (const auto& step : steps) {
        postMediaKey(step.to, step.command);
        EXPECT_TRUE(waitUntil([&] { return barMaximum(main) == step.entryFrames && playButtonText(main) == "Stop"; }, 5000))
            << "command " << step.command << ": the entry of " << barMaximum(main) << " frames plays";
    }

    postMediaKey(main, APPCOMMAND_MEDIA_PLAY_PAUSE);
    EXPECT_TRUE(waitForButton(main, "Play")) << "play/pause did not pause";
    postMediaKey(list, APPCOMMAND_MEDIA_PLAY_PAUSE);
    EXPECT_TRUE(waitForButton(main, "Stop")) << "play/pause did not resume";
    postMediaKey(main, APPCOMMAND_MEDIA_STOP);
    EXPECT_TRUE(waitForRunEnd(main, 3000)) << "stop did not end the run";
    EXPECT_TRUE(waitUntil([&] { return windowText(childById(list, kListPlayButton)) == "Play"; }, 3000))
        << "stop did not end the play list's run";
    Sleep(1000); // the pause between two entries: nothing starts after a stop
    EXPECT_EQ(playButtonText(main), "Play");

    // With the run over, play/pause plays the open file again.
    postMediaKey(main, APPCOMMAND_MEDIA_PLAY_PAUSE);
    EXPECT_TRUE(waitForButton(main, "Stop"));
    postMediaKey(main, APPCOMMAND_MEDIA_STOP);
    EXPECT_TRUE(waitForRunEnd(main, 3000));
    closeAndExpectExit(player, main);
}

} // namespace
} // namespace zarrow::gui
