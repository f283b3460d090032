#include "win/unpack/progress_dialog.hpp"

#include <commctrl.h>

#include "core/unpack/unpack_run.hpp"
#include "win/app/app_globals.hpp"
#include "win/player/player_state.hpp"
#include "win/resources/resource_ids.h"

namespace zarrow::win {

namespace {

constexpr size_t kTextSize = 256;

// Written by the starter before the dialog thread exists; the bar and the dialog by the
// dialog thread before it sets the ready event.
HWND dialogWindow = nullptr;
HWND progressBar = nullptr;
char progressText[kTextSize] = "";
int64_t progressTotal = 0;
int32_t progressShiftBits = 0;
HANDLE readyEvent = nullptr;
HANDLE dialogThread = nullptr;

// A text longer than the line keeps its end, where the file's name is.
void keepText(const std::string& text)
{
    if (text.size() < kTextSize) {
        lstrcpynA(progressText, text.c_str(), kTextSize);
        return;
    }
    const std::string shortened = "..." + text.substr(text.size() - (kTextSize - 4));
    lstrcpynA(progressText, shortened.c_str(), kTextSize);
}

void onInitDialog(HWND dialog)
{
    dialogWindow = dialog;
    SetDlgItemTextA(dialog, IDC_PROGRESS_TEXT, progressText);
    progressBar = CreateWindowExA(0, PROGRESS_CLASSA, nullptr, WS_CHILD | WS_VISIBLE, 8, 34, 268, 10, dialog, nullptr,
                                  appInstance, nullptr);
    SendMessageA(progressBar, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(progressTotal >> progressShiftBits)));
    SetEvent(readyEvent);
}

// Cancel, and the run's own close: both end the dialog and stop the run.
void onCancel(HWND dialog)
{
    EndDialog(dialog, 0);
    requestStop();
}

INT_PTR CALLBACK progressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        onInitDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL)
            onCancel(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

DWORD WINAPI dialogThreadMain(void* owner)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    DialogBoxParamA(appInstance, MAKEINTRESOURCEA(IDD_PROGRESS), static_cast<HWND>(owner), progressProc, 0);
    return 0;
}

} // namespace

void startProgressDialog(int64_t total, HWND owner, const std::string& text)
{
    progressTotal = total;
    progressShiftBits = progressShift(total);
    keepText(text);
    dialogWindow = nullptr;
    progressBar = nullptr;
    readyEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!readyEvent)
        return;
    dialogThread = CreateThread(nullptr, 0, dialogThreadMain, owner, 0, nullptr);
    if (dialogThread) {
        // A dialog that cannot be made ends its thread without ever being ready.
        const HANDLE waits[] = {readyEvent, dialogThread};
        WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    }
    CloseHandle(readyEvent);
    readyEvent = nullptr;
}

void setProgress(int64_t position)
{
    if (progressBar)
        SendMessageA(progressBar, PBM_SETPOS, static_cast<WPARAM>(position >> progressShiftBits), 0);
}

void closeProgressDialog()
{
    if (dialogWindow)
        SendMessageA(dialogWindow, WM_COMMAND, IDCANCEL, 0);
    if (dialogThread) {
        WaitForSingleObject(dialogThread, INFINITE);
        CloseHandle(dialogThread);
        dialogThread = nullptr;
    }
    dialogWindow = nullptr;
    progressBar = nullptr;
}

} // namespace zarrow::win
