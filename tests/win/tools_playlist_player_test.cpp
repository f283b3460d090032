// The playlist player: the order in which it plays the entries (in order, looped, at random,
// selected only), Stop, and the controls while it runs. Entry k is a file of k frames, so the
// main window's position bar, whose range is the open file's frame count, tells which entry
// plays each time the Play button turns to "Stop".

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <set>

#include "tests/win/player_playing.hpp"
#include "tests/win/process_cpu.hpp"
#include "tests/win/tools_support.hpp"

namespace zarrow::gui {
namespace {

class PlaylistPlayer : public PlayingTest {
protected:
    void SetUp() override
    {
        PlayingTest::SetUp();
        removePath(playlistFile());
        removePath(playlistFile() + ".new");
        storeToolWindowsShown(false, true);
    }
    void TearDown() override { removePath(playlistFile()); }

    struct Run {
        HWND main = nullptr;
        HWND playlist = nullptr;
    };

    // A playlist of entries 1..count (11025 Hz mono, entry k holding k frames), the options
    // set, and the player started on it.
    static Run start(PlayerProcess& player, int count, bool loop, bool random, bool selectedOnly)
    {
        std::vector<PlaylistEntry> entries;
        for (int k = 1; k <= count; ++k) {
            const SoundFile file = soundFile("entry" + std::to_string(k) + ".zr", 0, 1, k);
            entries.push_back(makePlaylistEntry(file.path, "entry " + std::to_string(k)));
        }
        writeBytesTo(playlistFile(), playlistBytes(entries));
        storeSetting("playlist", "infiniteLoop", loop);
        storeSetting("playlist", "RandomPlay", random);
        storeSetting("playlist", "SelectedOnly", selectedOnly);
        Run run;
        run.main = mainWindowOf(player);
        if (run.main)
            run.playlist = waitForWindowOfClass(player.id(), "ZR_PlayList");
        return run;
    }

    static std::string listButton(const Run& run) { return windowText(childById(run.playlist, kListPlayButton)); }

    static void pressListPlay(const Run& run) { PostMessageA(childById(run.playlist, kListPlayButton), BM_CLICK, 0, 0); }

    // The entries that start playing, until `wanted` have started or the run has ended (or the
    // time is up).
    static std::vector<int> watch(const Run& run, size_t wanted, DWORD timeoutMs = 30000)
    {
        return watchFrom(playButtonText(run.main), run, wanted, timeoutMs);
    }

    // Presses the Play list's Play and watches from before the first entry can start.
    static std::vector<int> playAndWatch(const Run& run, size_t wanted, DWORD timeoutMs = 30000)
    {
        pressListPlay(run);
        // The button reads "Stop" from the press until the whole run is over.
        EXPECT_TRUE(waitUntil([&] { return listButton(run) == "Stop"; }, 5000)) << "the run did not start";
        return watchFrom("Play", run, wanted, timeoutMs);
    }

    static std::vector<int> watchFrom(std::string before, const Run& run, size_t wanted, DWORD timeoutMs)
    {
        std::vector<int> started;
        const ULONGLONG end = GetTickCount64() + timeoutMs;
        while (started.size() < wanted && GetTickCount64() < end) {
            const std::string now = playButtonText(run.main);
            if (now == "Stop" && before != "Stop")
                started.push_back(barMaximum(run.main));
            before = now;
            if (now == "Play" && listButton(run) == "Play")
                break; // the run is over
            Sleep(5);
        }
        return started;
    }

    // Presses Stop and expects the run to end at once, with nothing more played.
    static void stopAndExpectQuiet(const Run& run)
    {
        pressListPlay(run);
        EXPECT_TRUE(waitUntil([&] { return listButton(run) == "Play" && playButtonText(run.main) == "Play"; }, 3000))
            << "Stop did not end the run";
        EXPECT_TRUE(quietFor(run, 1500)) << "an entry started after Stop";
    }

    // Nothing starts playing for ms.
    static bool quietFor(const Run& run, DWORD ms)
    {
        return !waitUntil([&] { return playButtonText(run.main) == "Stop"; }, ms);
    }

    static bool controlsEnabled(const Run& run)
    {
        bool all = true;
        for (int id : {kListView, kInsertButton, kDeleteButton, kLoopBox, kRandomBox, kSelectedOnlyBox})
            all = all && IsWindowEnabled(childById(run.playlist, id));
        return all;
    }
};

TEST_F(PlaylistPlayer, PlaysEveryEntryInListOrderOnceThenGivesTheControlsBack)
{
    PlayerProcess player;
    const Run run = start(player, 3, false, false, false);
    ASSERT_TRUE(run.playlist);
    EXPECT_TRUE(controlsEnabled(run));
    std::vector<int> played = playAndWatch(run, 1);
    EXPECT_EQ(listButton(run), "Stop");
    bool disabledMeanwhile = true;
    for (HWND control : {childById(run.playlist, kListView), childById(run.playlist, kInsertButton),
                         childById(run.playlist, kDeleteButton), childById(run.playlist, kLoopBox),
                         childById(run.playlist, kRandomBox), childById(run.playlist, kSelectedOnlyBox)})
        disabledMeanwhile = disabledMeanwhile && !IsWindowEnabled(control);
    EXPECT_TRUE(disabledMeanwhile) << "the list could be changed while it plays";
    saveImage(captureWindow(run.playlist), "playlist-running");

    for (int entry : watch(run, 3))
        played.push_back(entry);
    EXPECT_EQ(played, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(waitUntil([&] { return listButton(run) == "Play"; }, 3000)) << "the run did not end";
    settle(run.playlist);
    EXPECT_TRUE(controlsEnabled(run));
    closeAndExpectExit(player, run.main);
}

TEST_F(PlaylistPlayer, InfiniteLoopStartsOverUntilStop)
{
    PlayerProcess player;
    const Run run = start(player, 3, true, false, false);
    ASSERT_TRUE(run.playlist);
    EXPECT_EQ(playAndWatch(run, 5), (std::vector<int>{1, 2, 3, 1, 2}));
    stopAndExpectQuiet(run);
    EXPECT_TRUE(controlsEnabled(run));
    closeAndExpectExit(player, run.main);
}

TEST_F(PlaylistPlayer, SelectedOnlyPlaysTheSelectedEntriesInListOrder)
{
    PlayerProcess player;
    const Run run = start(player, 4, false, false, true);
    ASSERT_TRUE(run.playlist);
    RemoteList(childById(run.playlist, kListView), player.id()).select({1, 3});
    EXPECT_EQ(playAndWatch(run, 3), (std::vector<int>{2, 4}));
    EXPECT_TRUE(waitUntil([&] { return listButton(run) == "Play"; }, 3000));
    closeAndExpectExit(player, run.main);
}

// Each next entry lies 1 to count - 1 steps ahead in the cycle of the entries and the place
// before the first; passing that place starts over at random.
TEST_F(PlaylistPlayer, RandomPlayFollowsTheStepRuleAndNeverEnds)
{
    PlayerProcess player;
    const Run run = start(player, 3, false, true, false);
    ASSERT_TRUE(run.playlist);
    const std::vector<int> played = playAndWatch(run, 8, 40000);
    ASSERT_EQ(played.size(), 8u) << "the run ended";
    const std::set<std::pair<int, int>> allowed = {{1, 2}, {1, 3}, {2, 3}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
    for (size_t i = 1; i < played.size(); ++i)
        EXPECT_TRUE(allowed.count({played[i - 1], played[i]})) << played[i - 1] << " then " << played[i];
    stopAndExpectQuiet(run);
    closeAndExpectExit(player, run.main);
}

TEST_F(PlaylistPlayer, RandomPlayOfOneEntryRepeatsIt)
{
    PlayerProcess player;
    const Run run = start(player, 1, false, true, false);
    ASSERT_TRUE(run.playlist);
    EXPECT_EQ(playAndWatch(run, 3), (std::vector<int>{1, 1, 1}));
    stopAndExpectQuiet(run);
    closeAndExpectExit(player, run.main);
}

TEST_F(PlaylistPlayer, NothingToPlayEndsAtOnceWhateverTheOptions)
{
    const struct {
        int entries;
        bool loop, random, selectedOnly;
    } cases[] = {{0, true, true, false}, {3, true, true, true}, {3, true, false, true}};
    for (const auto& c : cases) {
        PlayerProcess player;
        const Run run = start(player, c.entries, c.loop, c.random, c.selectedOnly);
        ASSERT_TRUE(run.playlist);
        pressListPlay(run);
        EXPECT_TRUE(waitUntil([&] { return listButton(run) == "Play"; }, 2000)) << "the run went on";
        EXPECT_TRUE(quietFor(run, 1000)) << "an entry started";
        closeAndExpectExit(player, run.main);
    }
}

// Stop pressed in the half second between two entries ends the run without opening the next.
TEST_F(PlaylistPlayer, StopBetweenTwoEntriesStartsNothingMore)
{
    PlayerProcess player;
    const Run run = start(player, 3, true, false, false);
    ASSERT_TRUE(run.playlist);
    ASSERT_EQ(playAndWatch(run, 1), std::vector<int>{1});
    ASSERT_TRUE(waitForButton(run.main, "Play")) << "the first entry did not end";
    stopAndExpectQuiet(run);
    EXPECT_EQ(barMaximum(run.main), 1) << "the next entry was opened";
    closeAndExpectExit(player, run.main);
}

// Closing the program while the list plays stops the list and the player and keeps the list.
TEST_F(PlaylistPlayer, ClosingWhilePlayingStopsEverythingAndKeepsTheList)
{
    PlayerProcess player;
    const Run run = start(player, 3, true, false, false);
    ASSERT_TRUE(run.playlist);
    std::vector<uint8_t> before;
    ASSERT_TRUE(readBytesFrom(playlistFile(), before));
    ASSERT_EQ(playAndWatch(run, 2), (std::vector<int>{1, 2}));
    closeAndExpectExit(player, run.main);
    std::vector<uint8_t> after;
    ASSERT_TRUE(readBytesFrom(playlistFile(), after));
    EXPECT_EQ(after, before);
}

// The Play list window closed while the list plays: the run goes on from the list as it was
// when Play was pressed, and the window opened again shows it running.
TEST_F(PlaylistPlayer, ClosingTheListWindowKeepsTheRunGoing)
{
    PlayerProcess player;
    const Run run = start(player, 3, false, false, false);
    ASSERT_TRUE(run.playlist);
    ASSERT_EQ(playAndWatch(run, 1), std::vector<int>{1});
    PostMessageA(run.playlist, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(run.playlist); }));
    Run reopened = run;
    EXPECT_EQ(watch(reopened, 1), std::vector<int>{2}) << "the run stopped with its window";
    postCommand(run.main, kMenuPlaylist);
    reopened.playlist = waitForWindowOfClass(player.id(), "ZR_PlayList");
    ASSERT_TRUE(reopened.playlist);
    settle(reopened.playlist);
    EXPECT_EQ(listButton(reopened), "Stop");
    EXPECT_FALSE(controlsEnabled(reopened));
    EXPECT_EQ(watch(reopened, 1), std::vector<int>{3});
    EXPECT_TRUE(waitUntil([&] { return listButton(reopened) == "Play"; }, 5000)) << "the run did not end";
    closeAndExpectExit(player, run.main);
}

// The user opens a file while the list plays, before and after the list's next entry has
// started: the user's file is the one loaded, the list's run is over, and the file plays whole
// with no entry of the list after it.
TEST_F(PlaylistPlayer, AUsersOpenWinsOverTheNextEntryInBothOrders)
{
    const SoundFile chosen = soundFile("chosen.zr", 0, 1, 5);
    for (const bool beforeNextEntry : {true, false}) {
        SCOPED_TRACE(beforeNextEntry ? "open before the next entry" : "open after the next entry started");
        PlayerProcess player;
        const Run run = start(player, 2, true, false, false);
        ASSERT_TRUE(run.playlist);
        ASSERT_EQ(playAndWatch(run, 1), std::vector<int>{1});
        if (beforeNextEntry) {
            // The first entry is over: the open comes in the pause before the second.
            ASSERT_TRUE(waitForButton(run.main, "Play"));
        } else {
            ASSERT_EQ(watch(run, 1), std::vector<int>{2});
        }
        openThroughDialog(player, run.main, chosen.path);
        EXPECT_TRUE(waitUntil([&] { return listButton(run) == "Play"; }, 5000)) << "the list's run goes on";
        EXPECT_TRUE(waitForButton(run.main, "Play"));
        EXPECT_EQ(barMaximum(run.main), 5) << "the user's file is not the one loaded";

        pressPlay(run.main);
        ASSERT_TRUE(waitForButton(run.main, "Stop"));
        EXPECT_TRUE(waitForBar(run.main, 5, 15000)) << "the file did not play to its end";
        EXPECT_TRUE(waitForRunEnd(run.main)) << "the run did not end";
        EXPECT_EQ(barMaximum(run.main), 5);
        EXPECT_TRUE(quietFor(run, 1500)) << "an entry of the list started after the user's file";
        closeAndExpectExit(player, run.main);
    }
}

// A measurement, not a test: the player process's CPU while one long entry plays from the
// Play list, against the same file played from the Play button.
TEST_F(PlaylistPlayer, DISABLED_CpuWhileAnEntryPlays)
{
    const SoundFile file = soundFile("long-entry.zr", 0, 1, 14); // about 10 s at 11025 Hz
    writeBytesTo(playlistFile(), playlistBytes({makePlaylistEntry(file.path, "long")}));
    PlayerProcess player;
    Run run;
    run.main = mainWindowOf(player);
    ASSERT_TRUE(run.main);
    run.playlist = waitForWindowOfClass(player.id(), "ZR_PlayList");
    ASSERT_TRUE(run.playlist);
    pressListPlay(run);
    ASSERT_TRUE(waitForButton(run.main, "Stop"));
    Sleep(1000);
    const double fromList = cpuShare(player.id(), 4000);
    stopAndExpectQuiet(run);
    pressPlay(run.main);
    ASSERT_TRUE(waitForButton(run.main, "Stop"));
    Sleep(1000);
    const double fromButton = cpuShare(player.id(), 4000);
    std::printf("player process CPU, percent of one core, 11025 Hz mono: from the Play list %.1f, "
                "from the Play button %.1f\n", fromList, fromButton);
    closeAndExpectExit(player, run.main);
}

} // namespace
} // namespace zarrow::gui
