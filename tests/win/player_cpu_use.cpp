// Processor use of the whole player process while it plays and while it is paused: the CPU
// time of all its threads (Wine's sound threads included) over ten seconds, as a share of one
// core. A measurement, not a test: disabled in the suite and run by tests/win/player_cpu_use,
// which prints the figures.

#include <windows.h>

#include <cstdio>

#include "tests/win/player_playing.hpp"
#include "tests/win/process_cpu.hpp"

namespace zarrow::gui {

namespace {

class PlayerCpuUse : public PlayingTest {};

TEST_F(PlayerCpuUse, DISABLED_PlayingAndPaused)
{
    const SoundFile file = soundFile("cpu.zr", 2, 2, 60); // 44 s at 44100 Hz stereo
    PlayerProcess player(quoted(file.path));
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);
    const double idle = cpuShare(player.id(), 5000);

    pressPlay(window);
    ASSERT_TRUE(waitForButton(window, "Stop"));
    Sleep(2000);
    const double playing = cpuShare(player.id(), 10000);

    pressPlay(window);
    ASSERT_TRUE(waitForButton(window, "Play"));
    Sleep(1000);
    const double paused = cpuShare(player.id(), 10000);
    EXPECT_GT(barPosition(window), 0) << "the run ended while it was measured";

    std::printf("player process CPU, percent of one core: idle %.1f, playing 44100 Hz stereo %.1f, paused %.1f\n",
                idle, playing, paused);
    closeAndExpectExit(player, window);
}

} // namespace

} // namespace zarrow::gui
