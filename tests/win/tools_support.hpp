#pragma once
// Helpers of the tool-window and unpack tests: the player's settings written before it starts,
// its memory reached for list-view and trackbar requests that carry pointers, the playlist file
// beside the program, and the mouse and keys of a user.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/playlist/playlist_entry.hpp"

namespace zarrow::gui {

// Ids of the tool windows' controls and of the Window menu.
inline constexpr int kMenuEqualizer = 212;
inline constexpr int kMenuPlaylist = 213;
inline constexpr int kResetButton = 201;
inline constexpr int kFirstBand = 152;
inline constexpr int kInsertButton = 201;
inline constexpr int kDeleteButton = 202;
inline constexpr int kListPlayButton = 203;
inline constexpr int kLoopBox = 204;
inline constexpr int kRandomBox = 205;
inline constexpr int kSelectedOnlyBox = 206;
inline constexpr int kListView = 220;

// A number value of the player's settings key, subkey by subkey.
void storeSetting(const std::string& subkey, const char* name, uint32_t value);
// The stored value, or -1 when there is none.
int64_t storedSetting(const std::string& subkey, const char* name);
// Keeps one or both tool windows from opening at start-up.
void storeToolWindowsShown(bool equalizer, bool playlist);

// A block of memory inside the player's process.
class RemoteMemory {
public:
    RemoteMemory(DWORD processId, size_t size);
    ~RemoteMemory();
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    void* address() const { return address_; }
    LPARAM param() const { return reinterpret_cast<LPARAM>(address_); }
    void write(const void* bytes, size_t size, size_t offset = 0);
    void read(void* bytes, size_t size, size_t offset = 0) const;

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};

// The list view of another process, read and selected as a user sees and clicks it.
class RemoteList {
public:
    RemoteList(HWND list, DWORD processId) : list_(list), processId_(processId) {}
    int count() const;
    std::string text(int item, int subItem) const;
    // Every row as "file|comment".
    std::vector<std::string> rows() const;
    std::vector<int> selected() const;
    // Selects exactly these items.
    void select(const std::vector<int>& items) const;
    // The item's rectangle in the list's client area.
    RECT itemRect(int item) const;
    HWND handle() const { return list_; }

private:
    HWND list_;
    DWORD processId_;
};

// The window of this class of the process once it is up, or null.
HWND waitForWindowOfClass(DWORD processId, const char* className, DWORD timeoutMs = 10000);
// The dialog with this title of the process once it is up, or null.
HWND waitForDialog(DWORD processId, const char* title, DWORD timeoutMs = 10000);
// Sets the text of a dialog's edit control.
void setDialogText(HWND dialog, int id, const std::string& text);
std::string dialogText(HWND dialog, int id);

// The playlist file beside the program under test.
std::string playlistFile();
void writeBytesTo(const std::string& path, const std::vector<uint8_t>& bytes);
// The file's bytes; nothing when it does not exist.
bool readBytesFrom(const std::string& path, std::vector<uint8_t>& bytes);
std::vector<uint8_t> playlistBytes(const std::vector<PlaylistEntry>& entries);
void removePath(const std::string& path);

// Presses and releases a key on a control, as it gets it when it has the focus.
void pressKey(HWND control, WORD key);
// A click of the left mouse button at a point of a window's client area: real input, so the
// window is brought to the front first.
void clickAt(HWND window, POINT client, bool twice = false);
// Holds the left button at from, moves to to and lets go (client points of window), as
// mouse messages to the window.
void dragInside(HWND window, POINT from, POINT to);

// The client area's size of a window.
SIZE clientSize(HWND window);

// What the Equalizer and Play list windows have in common: a captioned tool window owned by the
// main window. Checks its title, owner, styles, place, width and client height.
struct ToolWindowLook {
    const char* title;
    POINT place;
    int width;
    int clientHeight;
};
void expectToolWindow(HWND window, HWND owner, const ToolWindowLook& look);
// A folder of its own for one test under the temporary folder, emptied; ends with a backslash.
std::string freshFolder(const std::string& name);

} // namespace zarrow::gui
