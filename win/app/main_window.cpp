/*
 * Builds the main window for its owner and updates what it shows. The class is registered with the
 * owner's procedure, and the window is created carrying the owner object. On WM_CREATE the
 * controls are laid out and the client height is fixed. The later helpers only change what the
 * controls and the menu show: which play items are enabled, the Play/Stop labels and the position
 * bar's range. On WM_DESTROY, recordMainPlace copies the window's place into the settings for the
 * next start.
 */
#include "win/app/main_window.hpp"

#include <commctrl.h>

#include <algorithm>

#include "win/resources/resource_ids.h"
#include "win/shell/dpi.hpp"
#include "win/shell/program_resources.hpp"
#include "win/shell/tool_window.hpp"
#include "win/shell/window_place.hpp"

namespace zarrow::win {

namespace {

constexpr const char* kMainClass = "Zarrow Player";
// Equals the position bar's bottom edge: its top at 64 plus its height of 22.
constexpr int kClientHeight = 86;

} // namespace

void registerMainClass(WNDPROC procedure)
{
    const HINSTANCE instance = programInstance();
    WNDCLASSEXA mainClass{};
    mainClass.cbSize = sizeof mainClass;
    mainClass.lpfnWndProc = procedure;
    mainClass.hInstance = instance;
    mainClass.hIcon = static_cast<HICON>(
        LoadImageA(instance, MAKEINTRESOURCEA(IDI_PLAYER), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    // WNDCLASS takes a system colour index plus one in place of a brush, so the background follows
    // the menu colour.
    mainClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
    // The menu resource is named here, so every window of the class gets it without loading it by
    // hand.
    mainClass.lpszMenuName = "MAINMENU";
    mainClass.lpszClassName = kMainClass;
    RegisterClassExA(&mainClass);
}

HWND createMainWindow(int x, int y, void* object)
{
    constexpr int kWidth = 298;
    constexpr int kHeight = 130;
    // Only a stored place is tested. With x already CW_USEDEFAULT, the system chooses the place
    // anyway.
    if (x != CW_USEDEFAULT && !onSomeScreen(x, y, kWidth, kHeight)) {
        // Placed by the system as on a first start. With x left to the system, y is taken as a
        // show command, so it goes back to its first-start value too (a stored 3 would maximise).
        x = PlayerSettings::Main{}.x;
        y = PlayerSettings::Main{}.y;
    }
    const UINT dpi = systemDpi();
    return CreateWindowExA(0, kMainClass, kMainClass, 0x10CA0080, x, y, scaled(kWidth, dpi), scaled(kHeight, dpi),
                           nullptr, nullptr, programInstance(), object);
}

MainControls createMainControls(HWND window, const StatusContent& status)
{
    MainControls controls;
    controls.status = createStatusDisplay(window, status, 8, 2, 204, 60);
    createControl(window, "button", "Open", WS_TABSTOP | BS_DEFPUSHBUTTON, IDC_OPEN, 220, 2, 66, 20);
    createControl(window, "button", "Play", WS_TABSTOP | BS_PUSHBUTTON, IDC_PLAY, 220, 27, 66, 34);
    const UINT dpi = windowDpi(window);
    controls.positionBar = CreateWindowExA(0, TRACKBAR_CLASSA, nullptr,
                                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_BOTH | TBS_NOTICKS, 0,
                                           scaled(64, dpi), scaled(290, dpi), scaled(22, dpi), window, nullptr,
                                           programInstance(), nullptr);
    // Line and page steps are both one frame. PlayerApp::onPositionBar seeks one frame for either
    // kind of step.
    SendMessageA(controls.positionBar, TBM_SETPAGESIZE, 0, 1);
    SendMessageA(controls.positionBar, TBM_SETLINESIZE, 0, 1);
    // Set after the controls exist, so the window's outer height is derived from this client
    // height.
    setClientHeight(window, kClientHeight);
    return controls;
}

void enablePlayControls(HWND window, bool ready)
{
    EnableWindow(GetDlgItem(window, IDC_PLAY), ready);
    // Both menu items follow the button's state. MF_GRAYED together with MF_DISABLED dims the item
    // and blocks it.
    for (const UINT item : {IDM_PLAY, IDM_STOP})
        EnableMenuItem(GetMenu(window), item, MF_BYCOMMAND | (ready ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

void showPlayLabels(HWND window, bool sounding)
{
    SetDlgItemTextA(window, IDC_PLAY, sounding ? "Stop" : "Play");
    // Only the text changes: the item keeps its enabled or grayed state, and its key.
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = const_cast<char*>(sounding ? "Stop\tSpace" : "Play\tSpace");
    SetMenuItemInfoA(GetMenu(window), IDM_PLAY, FALSE, &item);
}

void setPositionRange(HWND bar, int32_t frameCount)
{
    // TBM_SETRANGE carries 16-bit ends; these take the whole frame count of a long stream.
    SendMessageA(bar, TBM_SETRANGEMIN, FALSE, 0);
    // TRUE redraws the bar once both ends are set. A negative count gives the range 0..0.
    SendMessageA(bar, TBM_SETRANGEMAX, TRUE, std::max<int32_t>(frameCount, 0));
}

void recordMainPlace(HWND window, PlayerSettings::Main& main)
{
    RECT place;
    GetWindowRect(window, &place);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // If GetWindowPlacement fails, the minimised rectangle from GetWindowRect is kept.
    if (IsIconic(window) && GetWindowPlacement(window, &placement)) {
        // The restored rectangle is in work-area coordinates.
        RECT workArea{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
        place = placement.rcNormalPosition;
        // Example: with a 40-pixel taskbar across the top, a restored top of 10 becomes screen y
        // 50.
        OffsetRect(&place, workArea.left, workArea.top);
    }
    main.x = place.left;
    main.y = place.top;
}

} // namespace zarrow::win
