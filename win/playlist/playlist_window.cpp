/*
 * A tool window that shows the play list in a report list view. Each item owns a heap copy of its
 * PlaylistEntry in its lParam. The list view stores no text and asks for it through
 * LVN_GETDISPINFOA, and LVN_DELETEITEM frees the copy. Every insert, edit, delete, sort or drop
 * goes through listChanged, which writes the file at once. The first failed write since the last
 * good one shows a box. Play takes a snapshot of file names and selection for player_, which
 * attaches to the window and, through showPlaylistRunning, locks the list while a run goes on.
 */
#include "win/playlist/playlist_window.hpp"

#include <commctrl.h>

#include <new>
#include <string>

#include <shellapi.h>

#include "win/playlist/edit_item_dialog.hpp"
#include "win/shell/dpi.hpp"
#include "win/shell/dropped_files.hpp"
#include "win/shell/message_boxes.hpp"
#include "win/shell/program_resources.hpp"
#include "win/shell/tool_window.hpp"
#include "win/shell/window_object.hpp"

namespace zarrow::win {

namespace {

constexpr const char* kPlaylistClass = "ZR_PlayList";
constexpr int kClientHeight = 165;
// The default place comes from a default-constructed settings record.
const ToolWindowKind kKind{kPlaylistClass, "Play List", 284, 202, {PlayerSettings::Playlist{}.x, PlayerSettings::Playlist{}.y}, true};

ToolWindowSettings toolSettings(PlayerSettings::Playlist& settings) { return {settings.show, settings.x, settings.y}; }

bool isChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

} // namespace

PlaylistEntry* PlaylistWindow::entryOf(int index) const
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // An index out of range fails the call and gives null, so every caller checks the result.
    if (!SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<PlaylistEntry*>(item.lParam);
}

int PlaylistWindow::itemCount() const { return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)); }

int PlaylistWindow::firstSelected() const { return static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); }

// Inserts a copy of the entry as item index; false when there is no memory for it.
bool PlaylistWindow::insertItem(int index, const PlaylistEntry& entry)
{
    auto* owned = new (std::nothrow) PlaylistEntry(entry);
    if (showSystemError(owned))
        return false;
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    // The text callback makes the list ask for the entry's current text on each paint. A changed
    // entry therefore shows once the list is invalidated.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.cchTextMax = static_cast<int>(kPlaylistFieldSize);
    item.lParam = reinterpret_cast<LPARAM>(owned);
    // A failed insert never handed the copy to the list, so it is freed here. After a good insert,
    // LVN_DELETEITEM frees it.
    if (SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)) < 0) {
        delete owned;
        return false;
    }
    return true;
}

std::vector<PlaylistEntry> PlaylistWindow::entriesInOrder() const
{
    std::vector<PlaylistEntry> entries;
    // An item whose entry cannot be read is left out of the file.
    for (int index = 0, count = itemCount(); index < count; ++index)
        if (const PlaylistEntry* entry = entryOf(index))
            entries.push_back(*entry);
    return entries;
}

void PlaylistWindow::reportSaveFailure(const std::string& text)
{
    // One box per run of failed saves. A good save or a load clears the flag, so a save that keeps
    // failing does not bring up a box for every change.
    if (failureShown_)
        return;
    failureShown_ = true;
    showPlayerMessage(text.c_str());
}

// Writes the list when it differs from the file. A file that exists but could not be read is
// never written over: it may hold a list this window never saw.
void PlaylistWindow::saveList()
{
    if (!changed_)
        return;
    if (source_ == PlaylistSource::unreadable) {
        reportSaveFailure("Can't read the play list file " + playlistFilePath() + " (" + readFailure_ +
                          "), so changes to the list are not saved.");
        return;
    }
    const std::vector<PlaylistEntry> entries = entriesInOrder();
    if (const std::string failure = savePlaylistFile(playlistFilePath(), entries); !failure.empty()) {
        reportSaveFailure("Can't save the play list to " + playlistFilePath() + ": " + failure);
        return;
    }
    // Only a good write clears changed_, so the next change or the close tries again.
    changed_ = false;
    failureShown_ = false;
}

void PlaylistWindow::listChanged()
{
    changed_ = true;
    saveList();
}

void PlaylistWindow::loadList()
{
    LoadedPlaylist loaded = loadPlaylistFile(playlistFilePath());
    source_ = loaded.source;
    readFailure_ = loaded.failure;
    // A newly read list matches its file. Insertion stops at the first failure, and what was
    // inserted before it is kept.
    changed_ = false;
    failureShown_ = false;
    for (const PlaylistEntry& entry : loaded.entries)
        if (!insertItem(itemCount(), entry))
            break;
}

void PlaylistWindow::onCreate(HWND window)
{
    // Made in TAB order: top to bottom, left to right.
    constexpr DWORD kButton = WS_TABSTOP;
    constexpr DWORD kCheckBox = kButton | BS_AUTOCHECKBOX;
    list_ = createControl(window, WC_LISTVIEWA, "", WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                          kPlaylistListId, 4, 4, 268, 110);
    createControl(window, "button", "Infinite loop", kCheckBox, kPlaylistLoopId, 4, 121, 84, 12);
    createControl(window, "button", "Random play", kCheckBox, kPlaylistRandomId, 94, 121, 84, 12);
    createControl(window, "button", "Selected only", kCheckBox, kPlaylistSelectedOnlyId, 184, 121, 84, 12);
    createControl(window, "button", "Insert", kButton | BS_DEFPUSHBUTTON, kPlaylistInsertId, 4, 142, 68, 20);
    createControl(window, "button", "Delete", kButton, kPlaylistDeleteId, 104, 142, 68, 20);
    createControl(window, "button", "Play", kButton, kPlaylistPlayId, 204, 142, 68, 20);

    RECT listClient;
    GetClientRect(list_, &listClient);
    const char* titles[] = {"File", "Comment"};
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNA format{};
        format.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        format.fmt = LVCFMT_LEFT;
        // Two columns of half the list's client width each: 264 pixels across gives 132 each.
        format.cx = (listClient.right - listClient.left) / 2;
        format.pszText = const_cast<char*>(titles[column]);
        format.iSubItem = column;
        SendMessageA(list_, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&format));
    }

    // The list is filled before attach, because attach may disable it for a run that is under way.
    loadList();
    CheckDlgButton(window, kPlaylistLoopId, settings_.infiniteLoop ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, kPlaylistRandomId, settings_.randomPlay ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, kPlaylistSelectedOnlyId, settings_.selectedOnly ? BST_CHECKED : BST_UNCHECKED);
    setClientHeight(window, kClientHeight);
    player_.attach(window);
}

void PlaylistWindow::storeOptions(HWND window)
{
    // Stored as 1 or 0, the same form onCreate reads back.
    settings_.infiniteLoop = isChecked(window, kPlaylistLoopId) ? 1 : 0;
    settings_.randomPlay = isChecked(window, kPlaylistRandomId) ? 1 : 0;
    settings_.selectedOnly = isChecked(window, kPlaylistSelectedOnlyId) ? 1 : 0;
}

// The list is saved before anything else, so that it is kept whatever happens after: a list
// read from the file is always written back, in whole records. The options, the place and
// `show` are recorded whether the file could be written or not. A run of the playlist player
// goes on: it plays from the list as it was when Play was pressed.
void PlaylistWindow::onDestroy(HWND window)
{
    player_.detach();
    if (source_ == PlaylistSource::read)
        changed_ = true;
    saveList();
    storeOptions(window);
    recordToolWindowClosed(window, toolSettings(settings_));
    // list_ is still set here, so the notification handler runs and frees each entry. Nulling it
    // first would leak them.
    SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0); // frees the entries
    // A null list_ marks the window as gone for handlers that return from a modal loop or a show.
    list_ = nullptr;
}

// Before the first selected item; at the end when none is selected.
void PlaylistWindow::onInsert(HWND window)
{
    // The dialog's message loop may have closed the window, and then the edits are dropped.
    if (!runEditItemDialog(window, editFileName_, editComment_) || !list_)
        return;
    const int selected = firstSelected();
    const PlaylistEntry entry = makePlaylistEntry(playlistFieldText(editFileName_), playlistFieldText(editComment_));
    if (insertItem(selected >= 0 ? selected : itemCount(), entry))
        listChanged();
}

void PlaylistWindow::onEdit(HWND window)
{
    const int selected = firstSelected();
    PlaylistEntry* entry = selected >= 0 ? entryOf(selected) : nullptr;
    if (!entry)
        return;
    // The dialog edits copies, so the entry changes only on Ok.
    editFileName_ = entry->fileName;
    editComment_ = entry->comment;
    if (!runEditItemDialog(window, editFileName_, editComment_))
        return;
    // The dialog's message loop may have let the item go (the window closed meanwhile).
    entry = list_ ? entryOf(selected) : nullptr;
    if (!entry)
        return;
    entry->fileName = editFileName_;
    entry->comment = editComment_;
    // No notification tells the list view of the new text, so it is redrawn by hand.
    InvalidateRect(list_, nullptr, TRUE);
    listChanged();
}

void PlaylistWindow::onDelete()
{
    bool deleted = false;
    // The first selected item is looked up again after each delete, since every delete moves the
    // later indices down.
    for (int selected = firstSelected(); selected >= 0; selected = firstSelected()) {
        if (!SendMessageA(list_, LVM_DELETEITEM, selected, 0))
            break;
        deleted = true;
    }
    if (deleted)
        listChanged();
}

namespace {

int CALLBACK compareEntries(LPARAM first, LPARAM second, LPARAM column)
{
    const auto* a = reinterpret_cast<const PlaylistEntry*>(first);
    const auto* b = reinterpret_cast<const PlaylistEntry*>(second);
    switch (column) {
    // Case-insensitive, by the column that was clicked. The list view passes each item's lParam,
    // which is the entry.
    case 0: return lstrcmpiA(a->fileName.data(), b->fileName.data());
    case 1: return lstrcmpiA(a->comment.data(), b->comment.data());
    default: return 0;
    }
}

} // namespace

void PlaylistWindow::onListNotify(HWND window, NMHDR* header)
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
        SendMessageA(list_, LVM_SORTITEMS, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem,
                     reinterpret_cast<LPARAM>(compareEntries));
        // Marked changed even when the sort leaves the order as it was.
        listChanged();
        break;
    case NM_DBLCLK: onEdit(window); break;
    case LVN_KEYDOWN:
        if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE)
            onDelete();
        break;
    // Reached for every removal: Delete, the Delete key and LVM_DELETEALLITEMS on close.
    case LVN_DELETEITEM: delete reinterpret_cast<PlaylistEntry*>(reinterpret_cast<NMLISTVIEW*>(header)->lParam); break;
    default: break;
    }
}

void PlaylistWindow::insertFiles(int index, const std::vector<std::string>& fileNames)
{
    std::vector<std::string> tooLong;
    bool inserted = false;
    for (const std::string& name : fileNames) {
        if (!fitsPlaylistField(name)) {
            // Names too long are collected and shown only after the others are inserted and saved.
            tooLong.push_back(name);
            continue;
        }
        const size_t folderEnd = name.find_last_of("\\/");
        // The comment is the text after the last slash or backslash, for example "tune" from
        // "C:\songs\tune", or the whole name when there is none.
        const std::string title = folderEnd == std::string::npos ? name : name.substr(folderEnd + 1);
        if (!insertItem(index, makePlaylistEntry(name, fitsPlaylistField(title) ? title : std::string())))
            break;
        // Files stay in the order given, one after another from the drop point.
        ++index;
        inserted = true;
    }
    if (inserted)
        listChanged();
    for (const std::string& name : tooLong)
        showPlayerMessage(tooLongForPlaylist(name, "file name").c_str());
}

// Dropped on an item: before it; below the last item: at the end.
void PlaylistWindow::onDropFiles(HWND window, HDROP drop)
{
    const DroppedFiles files = takeDroppedFiles(drop);
    if (!list_)
        return;
    LVHITTESTINFO hit{};
    hit.pt = files.point;
    // The point is moved into the list's own coordinates for the hit test.
    MapWindowPoints(window, list_, &hit.pt, 1);
    // Below the last item the hit test gives -1, which appends.
    const int item = static_cast<int>(SendMessageA(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    insertFiles(item >= 0 ? item : itemCount(), files.zarrow);
    reportRefusedDrops(files.refused);
}

void PlaylistWindow::appendFiles(HWND owner, const std::vector<std::string>& fileNames)
{
    if (fileNames.empty())
        return;
    // Showing may fail to make the window, hence the check of list_.
    show(owner);
    if (list_)
        insertFiles(itemCount(), fileNames);
}

// Play starts a run over the list as it stands; while one runs the button is Stop.
void PlaylistWindow::onPlay(HWND window)
{
    if (player_.running()) {
        player_.stop();
        return;
    }
    PlaylistPlayer::Snapshot snapshot;
    for (int index = 0, count = itemCount(); index < count; ++index) {
        const PlaylistEntry* entry = entryOf(index);
        // An unreadable entry still gets an empty name, so that names and selection flags stay
        // aligned by index.
        snapshot.fileNames.emplace_back(entry ? std::string(playlistFieldText(entry->fileName)) : std::string());
        snapshot.selected.push_back(SendMessageA(list_, LVM_GETITEMSTATE, index, LVIS_SELECTED) & LVIS_SELECTED ? 1 : 0);
    }
    // The options come from the check boxes as they stand, not from settings_.
    player_.start(std::move(snapshot), {isChecked(window, kPlaylistLoopId), isChecked(window, kPlaylistRandomId),
                                        isChecked(window, kPlaylistSelectedOnlyId)});
}

void PlaylistWindow::onCommand(HWND window, int id)
{
    switch (id) {
    case kPlaylistInsertId: onInsert(window); break;
    case kPlaylistDeleteId: onDelete(); break;
    case kPlaylistPlayId: onPlay(window); break;
    case kPlaylistLoopId:
    case kPlaylistRandomId:
    case kPlaylistSelectedOnlyId: storeOptions(window); break;
    default: break;
    }
}

LRESULT CALLBACK PlaylistWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PlaylistWindow* self = windowObject<PlaylistWindow>(window, message, lParam);
    switch (message) {
    case WM_CREATE:
        self->onCreate(window);
        return 0;
    case WM_DESTROY:
        self->onDestroy(window);
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Notifications that come before list_ is set, or after onDestroy clears it, are ignored.
        if (header->idFrom == kPlaylistListId && self->list_)
            self->onListNotify(window, header);
        return 0;
    }
    case kDpiChangedMessage:
        applyDpiChange(window, wParam, lParam);
        return 0;
    case WM_APPCOMMAND:
        return passAppCommandToOwner(window, wParam, lParam);
    case WM_DROPFILES:
        self->onDropFiles(window, reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_COMMAND:
        self->onCommand(window, LOWORD(wParam));
        // The command still goes on to DefWindowProcA.
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void PlaylistWindow::registerClass() { registerToolWindowClass(programInstance(), kPlaylistClass, procedure); }

void PlaylistWindow::createIfShown(HWND owner)
{
    if (settings_.show)
        createToolWindow(owner, kKind, toolSettings(settings_), this);
}

void PlaylistWindow::show(HWND owner) { showToolWindow(owner, kKind, toolSettings(settings_), this); }

void showPlaylistRunning(HWND window, bool running)
{
    // Every editing control is disabled during a run. The Play button stays enabled and becomes
    // Stop.
    for (int id : {kPlaylistListId, kPlaylistInsertId, kPlaylistDeleteId, kPlaylistLoopId, kPlaylistRandomId,
                   kPlaylistSelectedOnlyId})
        EnableWindow(GetDlgItem(window, id), !running);
    SetDlgItemTextA(window, kPlaylistPlayId, running ? "Stop" : "Play");
    // Files are dropped on the list only while it may change.
    DragAcceptFiles(window, !running);
}

} // namespace zarrow::win
