#include "win/player/player_thread.hpp"

#include <commctrl.h>

#include <mutex>

#include "win/app/main_window.hpp"
#include "win/app/message_boxes.hpp"
#include "win/app/player_link.hpp"
#include "win/app/status_display.hpp"
#include "win/container/file_dialog.hpp"
#include "win/container/stream_file.hpp"
#include "win/player/play_labels.hpp"
#include "win/player/playback_loop.hpp"
#include "win/player/player_state.hpp"
#include "win/player/unpack_link.hpp"
#include "win/player/wave_output.hpp"

namespace zarrow::win {

namespace {

// The handle of the current or last run's thread; closed once that run has ended.
std::mutex threadLock;
HANDLE playerThread = nullptr;

int configuredPriority(int setting)
{
    switch (setting) {
    case 1: return THREAD_PRIORITY_ABOVE_NORMAL;
    case 2: return THREAD_PRIORITY_HIGHEST;
    default: return THREAD_PRIORITY_NORMAL;
    }
}

// "Ask name": the output name replaces the source name the run writes to. False when the
// user cancels.
bool askOutputName(HWND window)
{
    return showFileDialog(window, "Save unpacked file as ...", "All Files (*.*)\0*.*\0", streamInfo.sourceName,
                          nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN,
                          kDialogSave | kDialogPrefilled);
}

void runStep(HWND window, int priority)
{
    if (!decoderReady)
        return;
    if (runSettings.askName && runSettings.unpackToFile && !askOutputName(window))
        return;
    if (stopRequest) // asked for while the name was asked for
        return;
    if (runSettings.unpackToFile)
        unpackToFileRun(window);
    else
        playbackLoop(priority);
}

// The thread's last act. Everything the window thread may read is reset before playerBusy
// is cleared; after that the thread only posts the label update and ends.
void endOfRun(HWND window)
{
    closeWaveOutput();
    PostMessageA(positionBar, TBM_SETPOS, TRUE, 0);
    releaseDecoder();
    seekTo(0);
    refreshStatus();
    paused = 0;
    playerBusy = 0;
    announcePlayState(window);
}

DWORD WINAPI playerThreadMain(void* parameter)
{
    const auto window = static_cast<HWND>(parameter);
    const int priority = configuredPriority(runSettings.priority);
    SetThreadPriority(GetCurrentThread(), priority);
    runStep(window, priority);
    endOfRun(window);
    return 0;
}

} // namespace

bool startPlayerThread(HWND window)
{
    const std::lock_guard lock(threadLock);
    playerThread = CreateThread(nullptr, 0, playerThreadMain, window, 0, nullptr);
    return !showSystemError(playerThread);
}

void stopPlayerThread()
{
    // The handle is taken before the stop is asked for, so a run that another thread starts
    // meanwhile is not waited for to its end.
    HANDLE thread = nullptr;
    {
        const std::lock_guard lock(threadLock);
        if (playerThread)
            DuplicateHandle(GetCurrentProcess(), playerThread, GetCurrentProcess(), &thread, 0, FALSE,
                            DUPLICATE_SAME_ACCESS);
    }
    requestStop();
    if (!thread)
        return;
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &thread, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (woken != WAIT_OBJECT_0 + 1)
            break; // the thread has ended (or the wait failed)
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE); // delivers sent messages
    }
    CloseHandle(thread);
}

void closeEndedPlayerThread()
{
    const std::lock_guard lock(threadLock);
    if (!playerThread || playerBusy)
        return;
    // playerBusy is clear: the thread has nothing left to do but end.
    WaitForSingleObject(playerThread, INFINITE);
    CloseHandle(playerThread);
    playerThread = nullptr;
}

} // namespace zarrow::win
