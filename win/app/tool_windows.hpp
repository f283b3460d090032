#pragma once
// What the application shell uses of the Equalizer and Play list windows and of the playlist
// player. Implemented by those windows (win/equalizer/, win/playlist/).

#include <windows.h>

namespace zarrow::win {

// Register the "ZR_Equalizer" and "ZR_PlayList" classes.
void registerEqualizerClass(HINSTANCE instance);
void registerPlaylistClass(HINSTANCE instance);

// Creates the window, owned by owner, at its stored place.
void createEqualizerWindow(HWND owner);
void createPlaylistWindow(HWND owner);

// The Window menu's commands: the window's `show` setting becomes 1; an open window is
// brought to the foreground, else it is created.
void showEqualizer(HWND owner);
void showPlaylist(HWND owner);

// Keeps the playlist player from going on to another entry.
void requestPlaylistStop();

} // namespace zarrow::win
