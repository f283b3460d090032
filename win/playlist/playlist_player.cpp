#include "win/playlist/playlist_player.hpp"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/playlist/playlist_order.hpp"
#include "win/app/app_globals.hpp"
#include "win/app/main_window.hpp"
#include "win/app/message_boxes.hpp"
#include "win/app/player_link.hpp"
#include "win/app/tool_windows.hpp"
#include "win/playlist/playlist_window.hpp"
#include "win/settings/registry_settings.hpp"

namespace zarrow::win {

namespace {

// The pause between two entries.
constexpr DWORD kPauseMs = 500;
// How often the end of the entry playing is looked for; a Stop ends the wait at once.
constexpr DWORD kPlayingPollMs = 10;

// Set by the window thread when a run starts, cleared there when it has ended.
std::atomic<int> playlistRunning{0};
// Set when Stop is pressed; the stop event wakes the run's waits.
std::atomic<int> playlistStopRequest{0};
HANDLE stopEvent = nullptr;
HANDLE playlistThread = nullptr;
HWND runWindow = nullptr;
// Numbers the runs, so that the end message of a run already finished off by a stop that
// waited for it cannot end a run started after it.
WPARAM runNumber = 0;

struct RunPlan {
    HWND window;
    WPARAM number;
    std::vector<std::string> fileNames;
    PlaylistRun run;
};

bool stopAsked() { return playlistStopRequest.load() != 0; }

// Waits up to ms; true when Stop was pressed before or meanwhile.
bool waitForStop(DWORD ms) { return WaitForSingleObject(stopEvent, ms) == WAIT_OBJECT_0 || stopAsked(); }

DWORD WINAPI playlistThreadMain(void* parameter)
{
    const std::unique_ptr<RunPlan> plan(static_cast<RunPlan*>(parameter));
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    for (int index = plan->run.next(); index != -1 && !stopAsked(); index = plan->run.next()) {
        // A file that cannot be opened has been reported by the open step; the run goes on.
        if (openFileForPlay(plan->fileNames[static_cast<size_t>(index)].c_str(), mainWindow) && !stopAsked())
            playCommand(mainWindow);
        while (isPlaying() && !waitForStop(kPlayingPollMs)) {
        }
        if (stopAsked() || waitForStop(kPauseMs))
            break;
    }
    if (stopAsked())
        stopAndWait();
    PostMessageA(plan->window, kPlaylistRunEndedMessage, plan->number, 0);
    return 0;
}

// A seed that differs from run to run and from process to process.
uint64_t runSeed()
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return static_cast<uint64_t>(counter.QuadPart) ^ (GetTickCount64() << 20) ^
           (static_cast<uint64_t>(GetCurrentProcessId()) << 44);
}

// Joins the ended thread and puts the window back as it was before the run.
void finishRun()
{
    if (playlistThread) {
        WaitForSingleObject(playlistThread, INFINITE);
        CloseHandle(playlistThread);
        playlistThread = nullptr;
    }
    if (runWindow && IsWindow(runWindow))
        showPlaylistRunning(runWindow, false);
    runWindow = nullptr;
    playlistStopRequest = 0;
    playlistRunning = 0;
}

void requestStop()
{
    playlistStopRequest = 1;
    if (stopEvent)
        SetEvent(stopEvent);
}

void startRun(HWND window)
{
    if (!stopEvent)
        stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (showSystemError(stopEvent))
        return;
    ResetEvent(stopEvent);
    const PlayOptions options{IsDlgButtonChecked(window, kPlaylistLoopId) == BST_CHECKED,
                              IsDlgButtonChecked(window, kPlaylistRandomId) == BST_CHECKED,
                              IsDlgButtonChecked(window, kPlaylistSelectedOnlyId) == BST_CHECKED};
    // The list cannot change while the run goes on: it is disabled, and so are Insert and Delete.
    PlaylistSnapshot snapshot = takePlaylistSnapshot(window);
    auto plan = std::make_unique<RunPlan>(RunPlan{window, ++runNumber, std::move(snapshot.fileNames),
                                                  PlaylistRun(options, std::move(snapshot.selected), runSeed())});

    showPlaylistRunning(window, true);
    playlistStopRequest = 0;
    playlistRunning = 1;
    runWindow = window;
    playlistThread = CreateThread(nullptr, 0, playlistThreadMain, plan.get(), 0, nullptr);
    if (showSystemError(playlistThread)) {
        finishRun();
        return;
    }
    plan.release(); // the thread owns it now
}

} // namespace

void onPlaylistPlayButton(HWND playlistWindow)
{
    if (playlistRunning)
        requestStop();
    else
        startRun(playlistWindow);
}

void onPlaylistRunEnded(HWND, WPARAM endedRun)
{
    if (endedRun == runNumber && playlistRunning)
        finishRun();
}

void stopPlaylistPlayer()
{
    if (!playlistRunning)
        return;
    requestStop();
    // The run may be inside the open step or the play command, which talk to this thread's
    // windows: let their sent messages through while waiting.
    while (playlistThread) {
        const DWORD woken =
            MsgWaitForMultipleObjectsEx(1, &playlistThread, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (woken != WAIT_OBJECT_0 + 1)
            break;
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    finishRun();
}

void requestPlaylistStop() { stopPlaylistPlayer(); }

} // namespace zarrow::win
