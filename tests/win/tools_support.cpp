/*
 * Helpers the tool-window and unpack tests share, acting on a running player from outside its
 * process. Settings are written as numbers under the player's settings key in the registry before
 * it starts. List-view requests that carry pointers go through a RemoteMemory block allocated
 * inside the player, since the list view can only read and fill structures in its own memory;
 * text, select and itemRect each open a block for one call and free it on return. Input is either
 * messages posted to a control or real mouse input through SendInput after the window is brought
 * to the front.
 */
#include "tests/win/tools_support.hpp"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/playlist/playlist_file.hpp"
#include "tests/win/player_process.hpp"
#include "tests/win/registry_probe.hpp"
#include "tests/win/window_probe.hpp"

namespace zarrow::gui {

void storeSetting(const std::string& subkey, const char* name, uint32_t value)
{
    // The key is kSettingsPath, a backslash and the subkey; subkey "file" gives kSettingsPath\file
    // under HKEY_LOCAL_MACHINE.
    writeNumber(HKEY_LOCAL_MACHINE, std::string(kSettingsPath) + "\\" + subkey, name, value);
}

int64_t storedSetting(const std::string& subkey, const char* name)
{
    const auto values = readKey(HKEY_LOCAL_MACHINE, std::string(kSettingsPath) + "\\" + subkey);
    // A missing key and a missing name both give -1.
    if (!values || !values->count(name))
        return -1;
    return values->at(name).number();
}

void storeToolWindowsShown(bool equalizer, bool playlist)
{
    // Each flag is written as 1 when shown and 0 when not, both always written.
    storeSetting("equalizer", "show", equalizer ? 1 : 0);
    storeSetting("playlist", "show", playlist ? 1 : 0);
}

RemoteMemory::RemoteMemory(DWORD processId, size_t size)
    : process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId))
{
    if (process_)
        address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteMemory::~RemoteMemory()
{
    // MEM_RELEASE needs size 0 and frees the whole reserved block.
    if (address_)
        VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_)
        CloseHandle(process_);
}

void RemoteMemory::write(const void* bytes, size_t size, size_t offset)
{
    // The offset counts from the block's start; the caller keeps offset plus size within the size
    // given at construction.
    WriteProcessMemory(process_, static_cast<char*>(address_) + offset, bytes, size, nullptr);
}

void RemoteMemory::read(void* bytes, size_t size, size_t offset) const
{
    ReadProcessMemory(process_, static_cast<char*>(address_) + offset, bytes, size, nullptr);
}

int RemoteList::count() const { return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)); }

std::string RemoteList::text(int item, int subItem) const
{
    // The block holds the LVITEMA record at offset 0 and a 512-character buffer at 1024, and
    // pszText points at that buffer in the player's address space, where the list view writes the
    // text.
    constexpr size_t kTextOffset = 1024; // the text buffer lies after the item record
    RemoteMemory memory(processId_, kTextOffset + 512);
    LVITEMA record{};
    record.iSubItem = subItem;
    record.pszText = reinterpret_cast<char*>(static_cast<char*>(memory.address()) + kTextOffset);
    record.cchTextMax = 512;
    memory.write(&record, sizeof record);
    // LVM_GETITEMTEXTA returns the characters copied without the terminator, so only those are
    // read back; zero or less gives an empty string.
    const auto length = SendMessageA(list_, LVM_GETITEMTEXTA, item, memory.param());
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (!text.empty())
        memory.read(text.data(), text.size(), kTextOffset);
    return text;
}

std::vector<std::string> RemoteList::rows() const
{
    std::vector<std::string> all;
    // The count is read once; each row calls text twice, so two remote blocks per row.
    for (int item = 0, n = count(); item < n; ++item)
        all.push_back(text(item, 0) + "|" + text(item, 1));
    return all;
}

std::vector<int> RemoteList::selected() const
{
    std::vector<int> items;
    // Starting from -1 finds the first selected item; each later call searches after the previous
    // one, and -1 ends the loop.
    for (int item = static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         item >= 0; item = static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, item, LVNI_SELECTED)))
        items.push_back(item);
    return items;
}

void RemoteList::select(const std::vector<int>& items) const
{
    RemoteMemory memory(processId_, sizeof(LVITEMA));
    LVITEMA record{};
    record.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    record.state = 0;
    memory.write(&record, sizeof record);
    // Item -1 applies the record to every item, clearing both selection and focus.
    SendMessageA(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), memory.param()); // clears every item
    // The second record touches only the selected bit, so focus stays cleared on the chosen items.
    record.stateMask = LVIS_SELECTED;
    record.state = LVIS_SELECTED;
    memory.write(&record, sizeof record);
    for (int item : items)
        SendMessageA(list_, LVM_SETITEMSTATE, item, memory.param());
}

RECT RemoteList::itemRect(int item) const
{
    RemoteMemory memory(processId_, sizeof(RECT));
    // LVM_GETITEMRECT reads the part to measure from left of the RECT it then fills; LVIR_LABEL
    // asks for the label.
    RECT place{LVIR_LABEL, 0, 0, 0};
    memory.write(&place, sizeof place);
    SendMessageA(list_, LVM_GETITEMRECT, item, memory.param());
    memory.read(&place, sizeof place);
    return place;
}

HWND waitForWindowOfClass(DWORD processId, const char* name, DWORD timeoutMs)
{
    HWND window = nullptr;
    // The handle is kept inside the predicate, so the window found is returned, or null on
    // timeout.
    waitUntil([&] { return (window = findTopWindow(processId, name, nullptr)) != nullptr; }, timeoutMs);
    return window;
}

HWND waitForDialog(DWORD processId, const char* title, DWORD timeoutMs)
{
    HWND dialog = nullptr;
    waitUntil([&] { return (dialog = findTopWindow(processId, "#32770", title)) != nullptr; }, timeoutMs);
    return dialog;
}

void setDialogText(HWND dialog, int id, const std::string& text)
{
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string dialogText(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }

std::string playlistFile() { return playlistPathBeside(playerPath()); }

void writeBytesTo(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool readBytesFrom(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Any earlier content of bytes is replaced by the whole file.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::vector<uint8_t> playlistBytes(const std::vector<PlaylistEntry>& entries) { return playlistFileBytes(entries); }

void removePath(const std::string& path)
{
    // A path that does not exist is left alone.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // A read-only attribute would stop DeleteFileA, so attributes are reset first.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA found;
    // Contents go first, depth-first, because RemoveDirectoryA only removes an empty folder.
    const HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..")
                removePath(path + "\\" + name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

void pressKey(HWND control, WORD key)
{
    // Repeat count 1 on key-down; 0xC0000001 sets the previous-state and transition bits a key-up
    // carries.
    PostMessageA(control, WM_KEYDOWN, key, 1);
    PostMessageA(control, WM_KEYUP, key, 0xC0000001);
    settle(control);
}

namespace {

void frontAndPoint(HWND window, POINT client)
{
    const HWND top = GetAncestor(window, GA_ROOT);
    // SendInput reaches whatever window is under the cursor, so the root window is put in front
    // and given time before the cursor moves.
    SetForegroundWindow(top);
    settle(top);
    // SetCursorPos takes screen coordinates.
    ClientToScreen(window, &client);
    SetCursorPos(client.x, client.y);
}

void mouseButton(DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

} // namespace

void clickAt(HWND window, POINT client, bool twice)
{
    frontAndPoint(window, client);
    // Two down-up pairs make a double click.
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        mouseButton(MOUSEEVENTF_LEFTDOWN);
        mouseButton(MOUSEEVENTF_LEFTUP);
    }
    settle(window);
}

void dragInside(HWND window, POINT from, POINT to)
{
    // Posted to the control rather than put through the X server, whose events can come late
    // on a busy machine: the control follows them as it follows the mouse.
    const auto at = [](POINT point) { return MAKELPARAM(point.x, point.y); };
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at(from));
    // Four evenly spaced moves: from (0,0) to (100,40) they are (25,10), (50,20), (75,30),
    // (100,40), integer division rounding toward zero.
    for (int step = 1; step <= 4; ++step)
        PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON,
                     at({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4}));
    PostMessageA(window, WM_LBUTTONUP, 0, at(to));
    settle(window);
}

void expectToolWindow(HWND window, HWND owner, const ToolWindowLook& look)
{
    EXPECT_EQ(windowText(window), look.title);
    EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
    // WS_CLIPSIBLINGS is masked out so it may be set or not; every other style bit must match
    // exactly.
    EXPECT_EQ(windowStyle(window) & 0xFFFFFFFF & ~WS_CLIPSIBLINGS, 0x10C80080);
    const LONG_PTR extended = GetWindowLongPtrA(window, GWL_EXSTYLE);
    EXPECT_TRUE((extended & WS_EX_TOOLWINDOW) && (extended & WS_EX_CONTROLPARENT));
    RECT place;
    GetWindowRect(window, &place);
    EXPECT_EQ(place.left, look.place.x);
    EXPECT_EQ(place.top, look.place.y);
    EXPECT_EQ(place.right - place.left, look.width);
    // Width is measured on the whole window, height on the client area.
    EXPECT_EQ(clientSize(window).cy, look.clientHeight);
}

SIZE clientSize(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

std::string freshFolder(const std::string& name)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The shared parent folder; CreateDirectoryA failing because it exists is ignored.
    const std::string folder = std::string(temp) + "zrplayer-tools\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + name;
    // The test's own folder is removed with all its contents and made again, so each run starts
    // empty.
    removePath(path);
    CreateDirectoryA(path.c_str(), nullptr);
    return path + "\\";
}

} // namespace zarrow::gui
