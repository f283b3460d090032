#pragma once
// The playlist file beside the program: read when the Play list window opens, written when the
// list changes and when the window closes.

#include <span>
#include <string>
#include <vector>

#include "core/playlist/playlist_entry.hpp"

namespace zarrow::win {

// "zrwin.lst" in the program's folder.
const std::string& playlistFilePath();

enum class PlaylistSource {
    read,      // the file was read
    missing,   // there is no file yet: the list starts empty and is written when it changes
    unreadable // the file exists but cannot be read: it is never written over
};

struct LoadedPlaylist {
    std::vector<PlaylistEntry> entries;
    PlaylistSource source = PlaylistSource::missing;
    std::string failure; // why an unreadable file could not be read
};

LoadedPlaylist loadPlaylistFile(const std::string& path);

// Writes the entries to a file beside path and moves it over path, so that the old list stays
// whole until the new one is complete. Returns an empty string on success, else what failed.
std::string savePlaylistFile(const std::string& path, std::span<const PlaylistEntry> entries);

} // namespace zarrow::win
