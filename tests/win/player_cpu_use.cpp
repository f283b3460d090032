// Processor use of the whole player process while it plays and while it is paused: the CPU
// time of all its threads (Wine's sound threads included) over ten seconds, as a share of one
// core. A measurement, not a test: disabled in the suite and run by tests/win/player_cpu_use,
// which prints the figures.

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>

#include "tests/win/player_playing.hpp"

namespace zarrow::gui {

namespace {

// CPU time, in 100 ns units, of the threads the process has now.
ULONGLONG processCpuTime(DWORD processId)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    ULONGLONG total = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != processId)
            continue;
        const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        FILETIME created, ended, kernel, user;
        if (thread && GetThreadTimes(thread, &created, &ended, &kernel, &user))
            total += (ULONGLONG{kernel.dwHighDateTime} << 32 | kernel.dwLowDateTime) +
                     (ULONGLONG{user.dwHighDateTime} << 32 | user.dwLowDateTime);
        if (thread)
            CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return total;
}

// Percent of one core over the next `seconds`.
double cpuShare(DWORD processId, int seconds)
{
    const ULONGLONG before = processCpuTime(processId);
    const ULONGLONG start = GetTickCount64();
    Sleep(static_cast<DWORD>(seconds) * 1000);
    const ULONGLONG elapsedMs = GetTickCount64() - start;
    return static_cast<double>(processCpuTime(processId) - before) / 10000.0 / static_cast<double>(elapsedMs) * 100.0;
}

class PlayerCpuUse : public PlayingTest {};

TEST_F(PlayerCpuUse, DISABLED_PlayingAndPaused)
{
    const SoundFile file = soundFile("cpu.zr", 2, 2, 60); // 44 s at 44100 Hz stereo
    PlayerProcess player(quoted(file.path));
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);
    const double idle = cpuShare(player.id(), 5);

    pressPlay(window);
    ASSERT_TRUE(waitForButton(window, "Stop"));
    Sleep(2000);
    const double playing = cpuShare(player.id(), 10);

    pressPlay(window);
    ASSERT_TRUE(waitForButton(window, "Play"));
    Sleep(1000);
    const double paused = cpuShare(player.id(), 10);
    EXPECT_GT(barPosition(window), 0) << "the run ended while it was measured";

    std::printf("player process CPU, percent of one core: idle %.1f, playing 44100 Hz stereo %.1f, paused %.1f\n",
                idle, playing, paused);
    closeAndExpectExit(player, window);
}

} // namespace

} // namespace zarrow::gui
