/*
 * Builds and runs the Equalizer tool window on top of the shared tool-window helpers. The window
 * procedure gets its EqualizerWindow through windowObject. onCreate makes one trackbar per band,
 * positioned from settings_.bands. Each trackbar request, and Reset, writes the settings first and
 * then hands the whole band array to onBandsChanged_. trackbars_ holds the bar handles while the
 * window exists; on WM_DESTROY the window's place is recorded and the handles are cleared.
 */
#include "win/equalizer/equalizer_window.hpp"

#include <commctrl.h>

#include "win/equalizer/band_steps.hpp"
#include "win/shell/dpi.hpp"
#include "win/shell/program_resources.hpp"
#include "win/shell/tool_window.hpp"
#include "win/shell/window_object.hpp"

namespace zarrow::win {

namespace {

constexpr const char* kEqualizerClass = "ZR_Equalizer";
constexpr int kClientHeight = 78;
// A trackbar's id is 150 plus the index of its band in the settings.
constexpr int kBandIdBase = 150;

// The default place comes from a value-initialised settings entry, so it matches the settings' own
// defaults.
const ToolWindowKind kKind{kEqualizerClass, "Equalizer", 196, 102,
                           {PlayerSettings::Equalizer{}.x, PlayerSettings::Equalizer{}.y}, false};

// Built fresh from the owner's show, x and y each time a helper needs them.
ToolWindowSettings toolSettings(PlayerSettings::Equalizer& settings) { return {settings.show, settings.x, settings.y}; }

} // namespace

void EqualizerWindow::registerClass() { registerToolWindowClass(programInstance(), kEqualizerClass, procedure); }

void EqualizerWindow::createIfShown(HWND owner)
{
    if (settings_.show)
        createToolWindow(owner, kKind, toolSettings(settings_), this);
}

void EqualizerWindow::show(HWND owner) { showToolWindow(owner, kKind, toolSettings(settings_), this); }

void EqualizerWindow::onCreate(HWND window)
{
    // Made in TAB order: the bands left to right, then Reset below them.
    for (int id = kFirstBandTrackbarId; id <= kLastBandTrackbarId; ++id) {
        const UINT dpi = windowDpi(window);
        // Bars step 20 units across from 4, so id 152 sits at 4 and id 160 at 164. The id is also
        // the control id that onTrackbar reads back.
        const HWND bar = CreateWindowExA(WS_EX_LEFT, TRACKBAR_CLASSA, nullptr,
                                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_VERT | TBS_BOTH | TBS_NOTICKS,
                                         scaled(4 + 20 * (id - kFirstBandTrackbarId), dpi), 0, scaled(20, dpi),
                                         scaled(58, dpi), window,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), programInstance(), nullptr);
        SendMessageA(bar, TBM_SETPAGESIZE, 0, kBandPageSize);
        SendMessageA(bar, TBM_SETLINESIZE, 0, 1);
        // With the range 0..29 and trackbarPosition's inversion, a stored 26 sits at position 3.
        SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, kBandTop));
        // Id minus 150 indexes the bands, so ids 152..160 use bands 2..10.
        SendMessageA(bar, TBM_SETPOS, TRUE, trackbarPosition(settings_.bands[id - kBandIdBase]));
        trackbars_[id - kFirstBandTrackbarId] = bar;
    }
    createControl(window, "button", "Reset", WS_TABSTOP | BS_DEFPUSHBUTTON, kEqualizerResetId, 4, 58, 182, 18);
    setClientHeight(window, kClientHeight);
}

void EqualizerWindow::onReset()
{
    // Only bands 2..10 go back to 26; any other entries keep their values.
    for (int id = kFirstBandTrackbarId; id <= kLastBandTrackbarId; ++id)
        settings_.bands[id - kBandIdBase] = kBandDefault;
    onBandsChanged_(settings_.bands);
    // The bars are moved only after the settings and the decoder have the new values.
    for (HWND bar : trackbars_)
        SendMessageA(bar, TBM_SETPOS, TRUE, trackbarPosition(kBandDefault));
}

// Also a request that changes nothing recomputes the table.
void EqualizerWindow::onTrackbar(HWND bar, int request, int thumbPosition)
{
    const int id = GetDlgCtrlID(bar);
    // A vertical scroll from any control outside the band ids is ignored.
    if (id < kFirstBandTrackbarId || id > kLastBandTrackbarId)
        return;
    uint8_t& band = settings_.bands[id - kBandIdBase];
    band = bandAfterRequest(band, request, thumbPosition);
    onBandsChanged_(settings_.bands);
}

LRESULT CALLBACK EqualizerWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    EqualizerWindow* self = windowObject<EqualizerWindow>(window, message, lParam);
    switch (message) {
    case WM_CREATE:
        self->onCreate(window);
        return 0;
    case WM_DESTROY:
        // The place and show flag are stored first, so the next creation opens at this corner.
        recordToolWindowClosed(window, toolSettings(self->settings_));
        self->trackbars_.fill(nullptr);
        return 0;
    case kDpiChangedMessage:
        applyDpiChange(window, wParam, lParam);
        return 0;
    case WM_APPCOMMAND:
        return passAppCommandToOwner(window, wParam, lParam);
    case WM_COMMAND:
        if (LOWORD(wParam) == kEqualizerResetId)
            self->onReset();
        // The default procedure still sees every command, while the window itself always returns
        // 0.
        DefWindowProcA(window, message, wParam, lParam);
        return 0;
    case WM_VSCROLL:
        // A nonzero lParam is the trackbar's handle; LOWORD is the request and HIWORD the thumb
        // position, which only the thumb requests use.
        if (lParam)
            self->onTrackbar(reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam));
        // Falls through to DefWindowProcA after the band has been updated.
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace zarrow::win
