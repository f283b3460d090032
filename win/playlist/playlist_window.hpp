#pragma once
// The "Play list" tool window: a list of Zarrow files with comments, kept in the playlist file
// beside the program, with Insert, Delete and Play buttons and the three play options.

#include <windows.h>

#include <string>
#include <vector>

#include "core/playlist/playlist_entry.hpp"
#include "core/settings/player_settings.hpp"
#include "win/playlist/playlist_player.hpp"
#include "win/playlist/playlist_store.hpp"

namespace zarrow::win {

// Ids of the window's controls.
inline constexpr int kPlaylistInsertId = 201;
inline constexpr int kPlaylistDeleteId = 202;
inline constexpr int kPlaylistPlayId = 203;
inline constexpr int kPlaylistLoopId = 204;
inline constexpr int kPlaylistRandomId = 205;
inline constexpr int kPlaylistSelectedOnlyId = 206;
inline constexpr int kPlaylistListId = 220;

class PlaylistWindow {
public:
    // settings: the Play list's entries, kept by the owner for the whole program; player: the
    // playlist player its Play button drives.
    PlaylistWindow(PlayerSettings::Playlist& settings, PlaylistPlayer& player) : settings_(settings), player_(player) {}

    // Registers the "ZR_PlayList" class.
    static void registerClass();
    // Creates the window, owned by owner, at its stored place when its `show` setting is on.
    void createIfShown(HWND owner);
    // The Window menu's command: `show` becomes 1; an open window is brought to the foreground,
    // else it is created.
    void show(HWND owner);
    // Files dropped on the main window after the first: the window opens if it is closed, and
    // they go at the end of the list.
    void appendFiles(HWND owner, const std::vector<std::string>& fileNames);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onCreate(HWND window);
    void onDestroy(HWND window);
    void onCommand(HWND window, int id);
    void onListNotify(HWND window, NMHDR* header);
    void onInsert(HWND window);
    void onEdit(HWND window);
    void onDelete();
    void onPlay(HWND window);
    void onDropFiles(HWND window, HDROP drop);
    // Inserts the files from index on, in order, each with its name as the comment; a name too
    // long for an entry is reported and left out.
    void insertFiles(int index, const std::vector<std::string>& fileNames);
    void storeOptions(HWND window);

    PlaylistEntry* entryOf(int index) const;
    int itemCount() const;
    int firstSelected() const;
    bool insertItem(int index, const PlaylistEntry& entry);
    std::vector<PlaylistEntry> entriesInOrder() const;
    void loadList();
    void saveList();
    void listChanged();
    void reportSaveFailure(const std::string& text);

    PlayerSettings::Playlist& settings_;
    PlaylistPlayer& player_;
    // Each list item owns its entry (the item's parameter); the entry is freed when the item is
    // deleted.
    HWND list_ = nullptr;
    PlaylistSource source_ = PlaylistSource::missing;
    std::string readFailure_;    // why the file could not be read, when it could not
    bool changed_ = false;       // the list differs from the file
    bool failureShown_ = false;  // a failed save has been reported since the last good one
    // The Edit/Insert dialog's fields: Insert offers the last values edited or inserted.
    PlaylistField editFileName_{};
    PlaylistField editComment_{};
};

// While the playlist player runs, the list, Insert, Delete and the options are disabled and
// the Play button reads "Stop".
void showPlaylistRunning(HWND window, bool running);

} // namespace zarrow::win
