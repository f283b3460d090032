#include "win/equalizer/equalizer_window.hpp"

#include <commctrl.h>

#include <array>
#include <mutex>

#include "win/app/app_globals.hpp"
#include "win/app/tool_window.hpp"
#include "win/app/tool_windows.hpp"
#include "win/equalizer/band_steps.hpp"
#include "win/player/player_state.hpp"
#include "win/settings/registry_settings.hpp"

namespace zarrow::win {

namespace {

constexpr const char* kEqualizerClass = "ZR_Equalizer";
constexpr int kClientHeight = 78;
constexpr int kBandCount = kLastBandTrackbarId - kFirstBandTrackbarId + 1;
// A trackbar's id is 150 plus the index of its band in the settings.
constexpr int kBandIdBase = 150;

const ToolWindowKind kKind{kEqualizerClass, "Equalizer", 196, 102,
                           {PlayerSettings::Equalizer{}.x, PlayerSettings::Equalizer{}.y}};
const ToolWindowSettings kSettings{playerSettings.equalizer.show, playerSettings.equalizer.x, playerSettings.equalizer.y};

std::array<HWND, kBandCount> trackbars{};

// The playing decoder takes the new bands from its next row on. Called with equalizerLock held.
void applyBands() { playerDecoder.updateEqualizer(playerSettings.equalizer.bands); }

void createTrackbar(HWND window, int id)
{
    const HWND bar = CreateWindowExA(WS_EX_LEFT, TRACKBAR_CLASSA, nullptr,
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_VERT | TBS_BOTH | TBS_NOTICKS,
                                     4 + 20 * (id - kFirstBandTrackbarId), 0, 20, 58, window,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), appInstance, nullptr);
    SendMessageA(bar, TBM_SETPAGESIZE, 0, kBandPageSize);
    SendMessageA(bar, TBM_SETLINESIZE, 0, 1);
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, kBandTop));
    SendMessageA(bar, TBM_SETPOS, TRUE, trackbarPosition(playerSettings.equalizer.bands[id - kBandIdBase]));
    trackbars[id - kFirstBandTrackbarId] = bar;
}

LRESULT onCreate(HWND window)
{
    const HWND reset = CreateWindowExA(WS_EX_LEFT, "button", "Reset",
                                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 58, 182, 18, window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEqualizerResetId)), appInstance,
                                       nullptr);
    SendMessageA(reset, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont), FALSE);
    for (int id = kFirstBandTrackbarId; id <= kLastBandTrackbarId; ++id)
        createTrackbar(window, id);

    // The client area is 78 pixels high whatever the caption height is.
    RECT outer;
    RECT client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    MoveWindow(window, outer.left, outer.top, outer.right - outer.left,
               (outer.bottom - outer.top) - (client.bottom - client.top) + kClientHeight, TRUE);
    return 0;
}

void onReset()
{
    {
        const std::lock_guard lock(equalizerLock);
        for (int id = kFirstBandTrackbarId; id <= kLastBandTrackbarId; ++id)
            playerSettings.equalizer.bands[id - kBandIdBase] = kBandDefault;
        applyBands();
    }
    for (int id = kFirstBandTrackbarId; id <= kLastBandTrackbarId; ++id)
        SendMessageA(trackbars[id - kFirstBandTrackbarId], TBM_SETPOS, TRUE, trackbarPosition(kBandDefault));
}

// Also a request that changes nothing recomputes the table.
void onTrackbar(HWND bar, int request, int thumbPosition)
{
    const int id = GetDlgCtrlID(bar);
    if (id < kFirstBandTrackbarId || id > kLastBandTrackbarId)
        return;
    const std::lock_guard lock(equalizerLock);
    uint8_t& band = playerSettings.equalizer.bands[id - kBandIdBase];
    band = bandAfterRequest(band, request, thumbPosition);
    applyBands();
}

void onDestroy(HWND window)
{
    recordToolWindowClosed(window, kSettings);
    trackbars.fill(nullptr);
}

LRESULT CALLBACK equalizerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return onCreate(window);
    case WM_DESTROY:
        onDestroy(window);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kEqualizerResetId)
            onReset();
        DefWindowProcA(window, message, wParam, lParam);
        return 0;
    case WM_VSCROLL:
        if (lParam)
            onTrackbar(reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam));
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

void registerEqualizerClass(HINSTANCE instance) { registerToolWindowClass(instance, kEqualizerClass, equalizerProc); }

void createEqualizerWindow(HWND owner)
{
    if (playerSettings.equalizer.show)
        createToolWindow(owner, kKind, kSettings);
}

void showEqualizer(HWND owner) { showToolWindow(owner, kKind, kSettings); }

} // namespace zarrow::win
