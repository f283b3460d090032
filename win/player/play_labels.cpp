/*
 * Sets the Play button's caption and the Play menu item to "Stop" while a run is under way and not
 * paused, and to "Play" otherwise. Any thread may announce a change: the window's own thread sets
 * the labels at once, and any other thread posts kPlayStateMessage, so it never waits for the
 * window thread.
 */
#include "win/player/play_labels.hpp"

#include "win/player/player_state.hpp"
#include "win/player/player_thread.hpp"
#include "win/resources/resource_ids.h"

namespace zarrow::win {

namespace {

void showPlayLabels(HWND window)
{
    const char* text = playerBusy && !paused ? "Stop" : "Play";
    SetDlgItemTextA(window, IDC_PLAY, text);
    // Only the text changes: the item keeps its enabled or grayed state.
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = const_cast<char*>(text);
    SetMenuItemInfoA(GetMenu(window), IDM_PLAY, FALSE, &item);
}

} // namespace

void announcePlayState(HWND window)
{
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
        showPlayLabels(window);
    else
        PostMessageA(window, kPlayStateMessage, 0, 0);
}

void onPlayStateMessage(HWND window)
{
    showPlayLabels(window);
    // The player thread posts this after clearing playerBusy, so its handle can be closed here.
    closeEndedPlayerThread();
}

} // namespace zarrow::win
