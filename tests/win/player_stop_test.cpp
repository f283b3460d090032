// Every way a run is stopped from outside ends it cleanly, whatever it is doing (the playlist's
// Stop is tested with the Play list window); a device that
// cannot be opened is reported and ends the run; the position bar covers long streams.

#include <windows.h>

#include "tests/win/player_playing.hpp"

namespace zarrow::gui {

namespace {

enum class RunState { playing, paused, draining };
enum class StopBy { openingAnotherFile, options, exit, closing };

struct StopCase {
    const char* name;
    StopBy by;
    RunState state;
};

class PlayerStopTest : public PlayingTest, public testing::WithParamInterface<StopCase> {
protected:
    // Brings a run of the file (3 frames) into the state.
    static void bringInto(HWND window, RunState state)
    {
        pressPlay(window);
        ASSERT_TRUE(waitForButton(window, "Stop"));
        switch (state) {
        case RunState::playing:
            // Both buffers queued and sounding, the player waiting for one.
            ASSERT_TRUE(waitForBar(window, 2));
            Sleep(500);
            ASSERT_EQ(playButtonText(window), "Stop");
            break;
        case RunState::paused:
            ASSERT_TRUE(waitForBar(window, 2));
            Sleep(500);
            pressPlay(window);
            ASSERT_TRUE(waitForButton(window, "Play"));
            Sleep(300); // both buffers queued, the player waiting for one
            break;
        case RunState::draining:
            // The bar reaches the frame count once the last frame is queued and the player waits
            // for the device to play it.
            ASSERT_TRUE(waitUntil([&] { return barPosition(window) == 3; }, 15000));
            ASSERT_EQ(playButtonText(window), "Stop");
            break;
        }
    }
};

TEST_P(PlayerStopTest, EndsTheRunCleanly)
{
    const StopCase& c = GetParam();
    const SoundFile file = soundFile("stopped.zr", 2, 2, 3);
    const SoundFile other = soundFile("other.zr", 2, 2, 5);
    PlayerProcess player(quoted(file.path));
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);
    bringInto(window, c.state);
    if (HasFatalFailure())
        return;

    switch (c.by) {
    case StopBy::openingAnotherFile:
        openThroughDialog(player, window, other.path);
        EXPECT_TRUE(waitForRunEnd(window, 5000)) << "the run did not end";
        EXPECT_EQ(barMaximum(window), 5) << "the other file is not open";
        EXPECT_TRUE(playButtonEnabled(window));
        closeAndExpectExit(player, window);
        break;
    case StopBy::options: {
        postCommand(window, kMenuOptions);
        HWND dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = findTopWindow(player.id(), "#32770", "Options")) != nullptr; }))
            << "no Options dialog";
        // The run has ended before the dialog came up.
        EXPECT_TRUE(waitForRunEnd(window, 2000)) << "the run goes on behind the Options dialog";
        ASSERT_TRUE(pressAndWaitGone(dialog, IDCANCEL));
        closeAndExpectExit(player, window);
        break;
    }
    case StopBy::exit: {
        postCommand(window, kMenuExit);
        const auto code = player.waitForExit(10000);
        ASSERT_TRUE(code.has_value()) << "File, Exit did not end the player";
        EXPECT_EQ(*code, 0u);
        break;
    }
    case StopBy::closing:
        closeAndExpectExit(player, window);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    WhilePlayingPausedOrDraining, PlayerStopTest,
    testing::Values(StopCase{"OpenWhilePlaying", StopBy::openingAnotherFile, RunState::playing},
                    StopCase{"OpenWhilePaused", StopBy::openingAnotherFile, RunState::paused},
                    StopCase{"OpenWhileDraining", StopBy::openingAnotherFile, RunState::draining},
                    StopCase{"OptionsWhilePlaying", StopBy::options, RunState::playing},
                    StopCase{"OptionsWhilePaused", StopBy::options, RunState::paused},
                    StopCase{"OptionsWhileDraining", StopBy::options, RunState::draining},
                    StopCase{"ExitWhilePlaying", StopBy::exit, RunState::playing},
                    StopCase{"ExitWhilePaused", StopBy::exit, RunState::paused},
                    StopCase{"ExitWhileDraining", StopBy::exit, RunState::draining},
                    StopCase{"CloseWhilePlaying", StopBy::closing, RunState::playing},
                    StopCase{"CloseWhilePaused", StopBy::closing, RunState::paused},
                    StopCase{"CloseWhileDraining", StopBy::closing, RunState::draining}),
    [](const testing::TestParamInfo<StopCase>& tested) { return std::string(tested.param.name); });

class PlayerDeviceTest : public PlayingTest {};

TEST_F(PlayerDeviceTest, ADeviceThatCannotBeOpenedIsReportedAndTheRunEnds)
{
    const NoSoundServer none;
    const SoundFile file = soundFile("no-device.zr", 2, 2, 3);
    PlayerProcess player(quoted(file.path));
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);
    pressPlay(window);

    const MessageBoxSeen error = waitForMessageBox(player.id());
    ASSERT_TRUE(error.window) << "no message box";
    EXPECT_EQ(error.caption, "waveOut Error");
    EXPECT_NE(error.text, "") << "the platform's text for the result is missing";
    EXPECT_EQ(error.owner, nullptr);
    ASSERT_TRUE(pressAndWaitGone(error.window, IDOK));

    const MessageBoxSeen report = waitForMessageBox(player.id());
    ASSERT_TRUE(report.window) << "no device report";
    EXPECT_EQ(report.caption, "ZR player");
    EXPECT_EQ(report.text.rfind("please report this information to author\n(", 0), 0u) << report.text;
    EXPECT_NE(report.text.find("):\nDriver ver: "), std::string::npos) << report.text;
    EXPECT_NE(report.text.find("\nFormats: "), std::string::npos) << report.text;
    EXPECT_NE(report.text.find("\nChannels: "), std::string::npos) << report.text;
    EXPECT_EQ(report.owner, nullptr);
    ASSERT_TRUE(pressAndWaitGone(report.window, IDOK));

    EXPECT_TRUE(waitForRunEnd(window, 5000)) << "the run did not end";
    EXPECT_EQ(findTopWindow(player.id(), "#32770", nullptr), nullptr) << "a further message box";
    closeAndExpectExit(player, window);
}

// 70,000 frames of 8192 samples at 11025 Hz (14 hours). A position cut to 16 bits would start
// the run some 65,000 frames early, and it would not end for hours.
TEST_F(PlayerDeviceTest, AStreamOfMoreThan65535FramesShowsAndSeeksItsWholeLength)
{
    const SoundFile file = longSoundFile("long.zr", 70000);
    PlayerProcess player(quoted(file.path));
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);
    EXPECT_EQ(barMaximum(window), 70000);

    dragThumbTo(window, 69998);
    pressPlay(window);
    ASSERT_TRUE(waitForButton(window, "Stop"));
    settle(window);
    EXPECT_GE(barPosition(window), 69998);
    EXPECT_TRUE(waitForRunEnd(window, 10000)) << "the run did not start at frame 69998";

    // End: the last frame.
    PostMessageA(positionBarOf(window), WM_KEYDOWN, VK_END, 0);
    settle(window);
    EXPECT_EQ(barPosition(window), 70000);
    pressPlay(window);
    ASSERT_TRUE(waitForButton(window, "Stop"));
    EXPECT_TRUE(waitForRunEnd(window, 10000)) << "the run did not start at the last frame";
    closeAndExpectExit(player, window);
}

} // namespace

} // namespace zarrow::gui
