#pragma once
// The "Play list" tool window: a list of Zarrow files with comments, kept in the playlist file
// beside the program, with Insert, Delete and Play buttons and the three play options.

#include <windows.h>

#include <string>
#include <vector>

namespace zarrow::win {

// Ids of the window's controls.
inline constexpr int kPlaylistInsertId = 201;
inline constexpr int kPlaylistDeleteId = 202;
inline constexpr int kPlaylistPlayId = 203;
inline constexpr int kPlaylistLoopId = 204;
inline constexpr int kPlaylistRandomId = 205;
inline constexpr int kPlaylistSelectedOnlyId = 206;
inline constexpr int kPlaylistListId = 220;

// Posted to the window by the playlist player's thread when its run is over (wParam: the run).
inline constexpr UINT kPlaylistRunEndedMessage = WM_APP + 20;

// Registers the "ZR_PlayList" class.
void registerPlaylistClass(HINSTANCE instance);

// The list as it stands, for the playlist player: the file names in display order, and for
// each item whether it is selected (1) or not (0).
struct PlaylistSnapshot {
    std::vector<std::string> fileNames;
    std::vector<uint8_t> selected;
};
PlaylistSnapshot takePlaylistSnapshot(HWND window);

// While the playlist player runs, the list, Insert, Delete and the options are disabled and
// the Play button reads "Stop".
void showPlaylistRunning(HWND window, bool running);

} // namespace zarrow::win
