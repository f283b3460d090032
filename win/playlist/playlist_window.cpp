#include "win/playlist/playlist_window.hpp"

#include <commctrl.h>

#include <string>

#include "core/playlist/playlist_entry.hpp"
#include "win/app/app_globals.hpp"
#include "win/app/message_boxes.hpp"
#include "win/app/tool_window.hpp"
#include "win/app/tool_windows.hpp"
#include "win/playlist/edit_item_dialog.hpp"
#include "win/playlist/playlist_player.hpp"
#include "win/playlist/playlist_store.hpp"
#include "win/settings/registry_settings.hpp"

namespace zarrow::win {

namespace {

constexpr const char* kPlaylistClass = "ZR_PlayList";
constexpr int kClientHeight = 165;
const ToolWindowKind kKind{kPlaylistClass, "Play List", 284, 202, {PlayerSettings::Playlist{}.x, PlayerSettings::Playlist{}.y}};
const ToolWindowSettings kSettings{playerSettings.playlist.show, playerSettings.playlist.x, playerSettings.playlist.y};

// The one Play list window's state. Each list item owns its entry (the item's parameter); the
// entry is freed when the item is deleted.
struct ListState {
    HWND list = nullptr;
    PlaylistSource source = PlaylistSource::missing;
    std::string readFailure; // why the file could not be read, when it could not
    bool changed = false;    // the list differs from the file
    bool failureShown = false; // a failed save has been reported since the last good one
};
ListState state;

HWND createControl(HWND window, const char* className, const char* text, DWORD style, int id, int x, int y, int width,
                   int height)
{
    const HWND control = CreateWindowExA(WS_EX_LEFT, className, text, style, x, y, width, height, window,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), appInstance, nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont), FALSE);
    return control;
}

PlaylistEntry* entryOf(int index)
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!SendMessageA(state.list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<PlaylistEntry*>(item.lParam);
}

int itemCount() { return static_cast<int>(SendMessageA(state.list, LVM_GETITEMCOUNT, 0, 0)); }

int firstSelected() { return static_cast<int>(SendMessageA(state.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); }

// Inserts a copy of the entry as item index; false when there is no memory for it.
bool insertItem(int index, const PlaylistEntry& entry)
{
    auto* owned = new (std::nothrow) PlaylistEntry(entry);
    if (showSystemError(owned))
        return false;
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.cchTextMax = static_cast<int>(kPlaylistFieldSize);
    item.lParam = reinterpret_cast<LPARAM>(owned);
    if (SendMessageA(state.list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)) < 0) {
        delete owned;
        return false;
    }
    return true;
}

std::vector<PlaylistEntry> entriesInOrder()
{
    std::vector<PlaylistEntry> entries;
    for (int index = 0, count = itemCount(); index < count; ++index)
        if (const PlaylistEntry* entry = entryOf(index))
            entries.push_back(*entry);
    return entries;
}

void reportSaveFailure(const std::string& text)
{
    if (state.failureShown)
        return;
    state.failureShown = true;
    showPlayerMessage(text.c_str());
}

// Writes the list when it differs from the file. A file that exists but could not be read is
// never written over: it may hold a list this window never saw.
void saveList()
{
    if (!state.changed)
        return;
    if (state.source == PlaylistSource::unreadable) {
        reportSaveFailure("Can't read the play list file " + playlistFilePath() + " (" + state.readFailure +
                          "), so changes to the list are not saved.");
        return;
    }
    const std::vector<PlaylistEntry> entries = entriesInOrder();
    if (const std::string failure = savePlaylistFile(playlistFilePath(), entries); !failure.empty()) {
        reportSaveFailure("Can't save the play list to " + playlistFilePath() + ": " + failure);
        return;
    }
    state.changed = false;
    state.failureShown = false;
}

void listChanged()
{
    state.changed = true;
    saveList();
}

void loadList()
{
    LoadedPlaylist loaded = loadPlaylistFile(playlistFilePath());
    state.source = loaded.source;
    state.readFailure = loaded.failure;
    state.changed = false;
    state.failureShown = false;
    for (const PlaylistEntry& entry : loaded.entries)
        if (!insertItem(itemCount(), entry))
            break;
}

LRESULT onCreate(HWND window)
{
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    constexpr DWORD kCheckBox = kButton | BS_AUTOCHECKBOX;
    createControl(window, "button", "Insert", kButton | BS_DEFPUSHBUTTON, kPlaylistInsertId, 4, 142, 68, 20);
    createControl(window, "button", "Delete", kButton, kPlaylistDeleteId, 104, 142, 68, 20);
    createControl(window, "button", "Play", kButton, kPlaylistPlayId, 204, 142, 68, 20);
    createControl(window, "button", "Infinite loop", kCheckBox, kPlaylistLoopId, 4, 121, 84, 12);
    createControl(window, "button", "Random play", kCheckBox, kPlaylistRandomId, 94, 121, 84, 12);
    createControl(window, "button", "Selected only", kCheckBox, kPlaylistSelectedOnlyId, 184, 121, 84, 12);
    state.list = createControl(window, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                               kPlaylistListId, 4, 4, 268, 110);

    RECT listClient;
    GetClientRect(state.list, &listClient);
    const char* titles[] = {"File", "Comment"};
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNA format{};
        format.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        format.fmt = LVCFMT_LEFT;
        format.cx = (listClient.right - listClient.left) / 2;
        format.pszText = const_cast<char*>(titles[column]);
        format.iSubItem = column;
        SendMessageA(state.list, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&format));
    }

    loadList();
    CheckDlgButton(window, kPlaylistLoopId, playerSettings.playlist.infiniteLoop ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, kPlaylistRandomId, playerSettings.playlist.randomPlay ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, kPlaylistSelectedOnlyId, playerSettings.playlist.selectedOnly ? BST_CHECKED : BST_UNCHECKED);

    // The client area is 165 pixels high whatever the caption height is.
    RECT outer;
    RECT client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    MoveWindow(window, outer.left, outer.top, outer.right - outer.left,
               (outer.bottom - outer.top) - (client.bottom - client.top) + kClientHeight, TRUE);
    return 0;
}

void storeOptions(HWND window)
{
    playerSettings.playlist.infiniteLoop = IsDlgButtonChecked(window, kPlaylistLoopId) == BST_CHECKED ? 1 : 0;
    playerSettings.playlist.randomPlay = IsDlgButtonChecked(window, kPlaylistRandomId) == BST_CHECKED ? 1 : 0;
    playerSettings.playlist.selectedOnly = IsDlgButtonChecked(window, kPlaylistSelectedOnlyId) == BST_CHECKED ? 1 : 0;
}

// The list is saved before anything else, so that it is kept whatever happens after: a list
// read from the file is always written back, in whole records. The options, the place and
// `show` are recorded whether the file could be written or not.
void onDestroy(HWND window)
{
    stopPlaylistPlayer();
    if (state.source == PlaylistSource::read)
        state.changed = true;
    saveList();
    storeOptions(window);
    recordToolWindowClosed(window, kSettings);
    SendMessageA(state.list, LVM_DELETEALLITEMS, 0, 0); // frees the entries
    state.list = nullptr;
}

// Before the first selected item; at the end when none is selected.
void onInsert(HWND window)
{
    if (!runEditItemDialog(window))
        return;
    const int selected = firstSelected();
    const PlaylistEntry entry = makePlaylistEntry(playlistFieldText(editFileName), playlistFieldText(editComment));
    if (insertItem(selected >= 0 ? selected : itemCount(), entry))
        listChanged();
}

void onEdit(HWND window)
{
    const int selected = firstSelected();
    PlaylistEntry* entry = selected >= 0 ? entryOf(selected) : nullptr;
    if (!entry)
        return;
    editFileName = entry->fileName;
    editComment = entry->comment;
    if (!runEditItemDialog(window))
        return;
    entry->fileName = editFileName;
    entry->comment = editComment;
    InvalidateRect(state.list, nullptr, TRUE);
    listChanged();
}

void onDelete()
{
    bool deleted = false;
    for (int selected = firstSelected(); selected >= 0; selected = firstSelected()) {
        if (!SendMessageA(state.list, LVM_DELETEITEM, selected, 0))
            break;
        deleted = true;
    }
    if (deleted)
        listChanged();
}

int CALLBACK compareEntries(LPARAM first, LPARAM second, LPARAM column)
{
    const auto* a = reinterpret_cast<const PlaylistEntry*>(first);
    const auto* b = reinterpret_cast<const PlaylistEntry*>(second);
    switch (column) {
    case 0: return lstrcmpiA(a->fileName.data(), b->fileName.data());
    case 1: return lstrcmpiA(a->comment.data(), b->comment.data());
    default: return 0;
    }
}

void onListNotify(HWND window, NMHDR* header)
{
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        const auto* entry = reinterpret_cast<PlaylistEntry*>(info->item.lParam);
        if (entry && (info->item.mask & LVIF_TEXT))
            info->item.pszText = const_cast<char*>(info->item.iSubItem == 0 ? entry->fileName.data() : entry->comment.data());
        break;
    }
    case LVN_COLUMNCLICK:
        SendMessageA(state.list, LVM_SORTITEMS, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem,
                     reinterpret_cast<LPARAM>(compareEntries));
        listChanged();
        break;
    case NM_DBLCLK: onEdit(window); break;
    case LVN_DELETEITEM: delete reinterpret_cast<PlaylistEntry*>(reinterpret_cast<NMLISTVIEW*>(header)->lParam); break;
    default: break;
    }
}

void onCommand(HWND window, int id)
{
    switch (id) {
    case kPlaylistInsertId: onInsert(window); break;
    case kPlaylistDeleteId: onDelete(); break;
    case kPlaylistPlayId: onPlaylistPlayButton(window); break;
    case kPlaylistLoopId:
    case kPlaylistRandomId:
    case kPlaylistSelectedOnlyId: storeOptions(window); break;
    default: break;
    }
}

LRESULT CALLBACK playlistProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return onCreate(window);
    case WM_DESTROY:
        onDestroy(window);
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->idFrom == kPlaylistListId && state.list)
            onListNotify(window, header);
        return 0;
    }
    case WM_COMMAND:
        onCommand(window, LOWORD(wParam));
        break;
    case kPlaylistRunEndedMessage:
        onPlaylistRunEnded(window, wParam);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

void registerPlaylistClass(HINSTANCE instance) { registerToolWindowClass(instance, kPlaylistClass, playlistProc); }

void createPlaylistWindow(HWND owner)
{
    if (playerSettings.playlist.show)
        createToolWindow(owner, kKind, kSettings);
}

void showPlaylist(HWND owner) { showToolWindow(owner, kKind, kSettings); }

PlaylistSnapshot takePlaylistSnapshot(HWND)
{
    PlaylistSnapshot snapshot;
    for (int index = 0, count = itemCount(); index < count; ++index) {
        const PlaylistEntry* entry = entryOf(index);
        snapshot.fileNames.emplace_back(entry ? std::string(playlistFieldText(entry->fileName)) : std::string());
        snapshot.selected.push_back(
            SendMessageA(state.list, LVM_GETITEMSTATE, index, LVIS_SELECTED) & LVIS_SELECTED ? 1 : 0);
    }
    return snapshot;
}

void showPlaylistRunning(HWND window, bool running)
{
    for (int id : {kPlaylistListId, kPlaylistInsertId, kPlaylistDeleteId, kPlaylistLoopId, kPlaylistRandomId,
                   kPlaylistSelectedOnlyId})
        EnableWindow(GetDlgItem(window, id), !running);
    SetDlgItemTextA(window, kPlaylistPlayId, running ? "Stop" : "Play");
}

} // namespace zarrow::win
