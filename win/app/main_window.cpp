#include "win/app/main_window.hpp"

#include <commctrl.h>

#include <algorithm>

#include "win/app/app_globals.hpp"
#include "win/app/info_boxes.hpp"
#include "win/app/options_dialog.hpp"
#include "win/app/player_link.hpp"
#include "win/app/status_display.hpp"
#include "win/app/tool_windows.hpp"
#include "win/app/window_place.hpp"
#include "win/container/stream_file.hpp"
#include "win/player/play_labels.hpp"
#include "win/resources/resource_ids.h"
#include "win/settings/registry_settings.hpp"

namespace zarrow::win {

HWND positionBar = nullptr;
std::atomic<int> positionBarFollows{1};

namespace {

constexpr const char* kMainClass = "Zarrow Player";
constexpr int kClientHeight = 86;

std::atomic<int> fileReady{0};

HWND createButton(HWND parent, const char* text, int id, DWORD style, int x, int y, int width, int height)
{
    const HWND button = CreateWindowExA(0, "button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, width,
                                        height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                        appInstance, nullptr);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont), FALSE);
    return button;
}

LRESULT onCreate(HWND window)
{
    createStatusDisplay(window, appInstance, 8, 2, 204, 60);
    createButton(window, "Open", IDC_OPEN, BS_DEFPUSHBUTTON, 220, 2, 66, 20);
    createButton(window, "Play", IDC_PLAY, BS_PUSHBUTTON, 220, 27, 66, 34);
    positionBar = CreateWindowExA(0, TRACKBAR_CLASSA, nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_BOTH | TBS_NOTICKS, 0, 64, 290,
                                  24, window, nullptr, appInstance, nullptr);
    SendMessageA(positionBar, TBM_SETPAGESIZE, 0, 1);
    SendMessageA(positionBar, TBM_SETLINESIZE, 0, 1);

    // The client area is 86 pixels high whatever the caption and menu heights are.
    RECT outer;
    RECT client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    MoveWindow(window, outer.left, outer.top, outer.right - outer.left,
               (outer.bottom - outer.top) - (client.bottom - client.top) + kClientHeight, TRUE);
    syncPlayControls(window);
    return 0;
}

// The tool windows' `show` settings as the user left them, before destruction clears them.
void keepToolWindowShows()
{
    savedEqualizerShow = playerSettings.equalizer.show;
    savedPlaylistShow = playerSettings.playlist.show;
}

// Records where the window stands for the next run. A minimised window reports a place off
// every screen, so its restored place is recorded instead.
void onDestroy(HWND window)
{
    RECT place;
    GetWindowRect(window, &place);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (IsIconic(window) && GetWindowPlacement(window, &placement)) {
        // The restored rectangle is in work-area coordinates.
        RECT workArea{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
        place = placement.rcNormalPosition;
        OffsetRect(&place, workArea.left, workArea.top);
    }
    playerSettings.main.x = place.left;
    playerSettings.main.y = place.top;
    PostQuitMessage(0);
}

// File, Exit: the windows stay, so the places recorded at destruction keep the values read at
// start-up. The player is stopped before its decoder and device go.
void onExit()
{
    keepToolWindowShows();
    requestPlaylistStop();
    stopAndWait();
    releaseDecoder();
    closeWaveOutput();
    PostQuitMessage(0);
}

void onCommand(HWND window, int id)
{
    switch (id) {
    case IDC_OPEN:
    case IDM_OPEN: openFileForPlay(nullptr, window); break;
    case IDC_PLAY:
    case IDM_PLAY: playCommand(window); break;
    case IDM_EXIT: onExit(); break;
    case IDM_EQUALIZER: showEqualizer(window); break;
    case IDM_PLAYLIST: showPlaylist(window); break;
    case IDM_OPTIONS: showOptionsDialog(window); break;
    case IDM_ABOUT: showAboutBox(window); break;
    case IDM_CONTACT: showContactBox(window); break;
    case IDM_BUGS: showBugsBox(window); break;
    default: break;
    }
}

void seekAndShow(int32_t frame)
{
    seekTo(frame);
    refreshStatusTime();
}

// Requests of the position bar; line and page steps both move by one frame. Dragging the thumb
// seeks once, when it is released.
void onPositionBar(int request, int thumb)
{
    const FrameCounters counters = frameCounters();
    switch (request) {
    case TB_LINEUP:
    case TB_PAGEUP: seekAndShow(counters.nextFrame - 1); break;
    case TB_LINEDOWN:
    case TB_PAGEDOWN: seekAndShow(counters.nextFrame + 1); break;
    case TB_THUMBPOSITION: seekAndShow(thumb); break;
    case TB_THUMBTRACK: positionBarFollows = 0; break;
    case TB_TOP: seekAndShow(0); break;
    case TB_BOTTOM: seekAndShow(counters.frameCount - 1); break;
    case TB_ENDTRACK: positionBarFollows = 1; break;
    default: break;
    }
}

LRESULT CALLBACK mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return onCreate(window);
    case WM_CLOSE:
        keepToolWindowShows();
        break;
    case WM_DESTROY:
        onDestroy(window);
        return 0;
    case WM_COMMAND:
        onCommand(window, LOWORD(wParam));
        DefWindowProcA(window, message, wParam, lParam);
        return 0;
    case WM_HSCROLL:
        // The message's thumb position has 16 bits; the bar's own holds frames past 65,535.
        onPositionBar(LOWORD(wParam), static_cast<int>(SendMessageA(positionBar, TBM_GETPOS, 0, 0)));
        break;
    case kPlayStateMessage:
        onPlayStateMessage(window);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

void registerMainClass(HINSTANCE instance)
{
    WNDCLASSEXA mainClass{};
    mainClass.cbSize = sizeof mainClass;
    mainClass.lpfnWndProc = mainProc;
    mainClass.hInstance = instance;
    mainClass.hIcon = static_cast<HICON>(
        LoadImageA(instance, MAKEINTRESOURCEA(IDI_PLAYER), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    mainClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
    mainClass.lpszMenuName = "MAINMENU";
    mainClass.lpszClassName = kMainClass;
    RegisterClassExA(&mainClass);
}

HWND createMainWindow(int x, int y)
{
    constexpr int kWidth = 298;
    constexpr int kHeight = 130;
    if (x != CW_USEDEFAULT && !onSomeScreen(x, y, kWidth, kHeight)) {
        // Placed by the system as on a first start. With x left to the system, y is taken as a
        // show command, so it goes back to its first-start value too (a stored 3 would maximise).
        x = PlayerSettings::Main{}.x;
        y = PlayerSettings::Main{}.y;
    }
    return CreateWindowExA(0, kMainClass, kMainClass, 0x10CA0080, x, y, kWidth, kHeight, nullptr, nullptr,
                           appInstance, nullptr);
}

int openFileForPlay(const char* name, HWND window)
{
    switch (openStreamFile(window, name)) {
    case 1:
        break;
    case 2:
        // The file the decoder was set up on is gone; nothing may decode from it.
        releaseDecoder();
        fileReady = 0;
        displayName[0] = '\0';
        syncPlayControls(window);
        refreshStatus();
        return 0;
    default:
        return 0;
    }
    fileReady = 1;
    preparePlayback();
    refreshStatus();
    // TBM_SETRANGE carries 16-bit ends; these take the whole frame count of a long stream.
    SendMessageA(positionBar, TBM_SETRANGEMIN, FALSE, 0);
    SendMessageA(positionBar, TBM_SETRANGEMAX, TRUE, std::max<int32_t>(frameCounters().frameCount, 0));
    SendMessageA(positionBar, TBM_SETPOS, TRUE, 0); // the new file starts at its beginning
    syncPlayControls(window);
    return 1;
}

void syncPlayControls(HWND window)
{
    const bool ready = fileReady != 0;
    EnableWindow(GetDlgItem(window, IDC_PLAY), ready);
    EnableMenuItem(GetMenu(window), IDM_PLAY, MF_BYCOMMAND | (ready ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

} // namespace zarrow::win
