// Stands in for the Equalizer and Play list windows until they are built: the Window menu's
// commands only record that the window is wanted. Delete this file when win/equalizer/ and
// win/playlist/ land.

#include "win/app/tool_windows.hpp"

#include "win/settings/registry_settings.hpp"

namespace zarrow::win {

void registerToolWindowClasses(HINSTANCE) {}

void createEqualizerWindow(HWND) {}

void createPlaylistWindow(HWND) {}

void showEqualizer(HWND) { playerSettings.equalizer.show = 1; }

void showPlaylist(HWND) { playerSettings.playlist.show = 1; }

void requestPlaylistStop() {}

} // namespace zarrow::win
