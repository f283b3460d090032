// The Play list window: its layout and options, the playlist file beside the program, and the
// list's editing as a user does it.

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cstdio>
#include <random>

#include "core/playlist/playlist_file.hpp"
#include "tests/win/player_test.hpp"
#include "tests/win/tools_support.hpp"

namespace zarrow::gui {
namespace {

using Rows = std::vector<std::string>;

std::vector<PlaylistEntry> entriesOf(const Rows& rows)
{
    std::vector<PlaylistEntry> entries;
    for (const std::string& row : rows) {
        const size_t bar = row.find('|');
        entries.push_back(makePlaylistEntry(row.substr(0, bar), row.substr(bar + 1)));
    }
    return entries;
}

Rows rowsOf(const std::vector<PlaylistEntry>& entries)
{
    Rows rows;
    for (const PlaylistEntry& entry : entries)
        rows.push_back(std::string(playlistFieldText(entry.fileName)) + "|" + std::string(playlistFieldText(entry.comment)));
    return rows;
}

// The list the playlist file holds; nothing when there is no file.
std::optional<Rows> rowsOnDisk()
{
    std::vector<uint8_t> bytes;
    if (!readBytesFrom(playlistFile(), bytes))
        return std::nullopt;
    return rowsOf(parsePlaylistFile(bytes));
}

class PlayListWindow : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        removeListFiles();
        storeToolWindowsShown(false, true);
    }
    void TearDown() override { removeListFiles(); }

    static void removeListFiles()
    {
        removePath(playlistFile());
        removePath(playlistFile() + ".new");
    }

    // Starts the player; its main window and the Play list window.
    static std::pair<HWND, HWND> start(PlayerProcess& player)
    {
        const HWND main = mainWindowOf(player);
        return {main, main ? waitForWindowOfClass(player.id(), "ZR_PlayList") : nullptr};
    }

    static RemoteList listOf(HWND window, const PlayerProcess& player)
    {
        return RemoteList(childById(window, kListView), player.id());
    }

    // Presses Insert, or double-clicks an item, and answers the dialog: the texts it showed.
    static std::pair<std::string, std::string> answerItemDialog(const PlayerProcess& player, const std::string& file,
                                                                const std::string& comment, bool ok = true)
    {
        const HWND dialog = waitForDialog(player.id(), "Edit/Insert item");
        EXPECT_TRUE(dialog) << "no Edit/Insert item dialog";
        if (!dialog)
            return {};
        const std::pair<std::string, std::string> shown{dialogText(dialog, 133), dialogText(dialog, 134)};
        setDialogText(dialog, 133, file);
        setDialogText(dialog, 134, comment);
        EXPECT_TRUE(pressAndWaitGone(dialog, ok ? IDOK : IDCANCEL));
        return shown;
    }

    static void clickColumn(HWND window, const PlayerProcess& player, int column)
    {
        const HWND header = reinterpret_cast<HWND>(SendMessageA(childById(window, kListView), LVM_GETHEADER, 0, 0));
        RemoteMemory memory(player.id(), sizeof(RECT));
        SendMessageA(header, HDM_GETITEMRECT, column, memory.param());
        RECT place;
        memory.read(&place, sizeof place);
        // Posted rather than put through the X server, so that settle() knows the click was handled.
        const LPARAM at = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
        PostMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(header, WM_LBUTTONUP, 0, at);
        settle(window);
    }
};

TEST_F(PlayListWindow, OpensWithItsLayoutAndOptionsAndReopensWhereItWas)
{
    storeSetting("playlist", "X", 150);
    storeSetting("playlist", "Y", 200);
    storeSetting("playlist", "infiniteLoop", 1);
    storeSetting("playlist", "RandomPlay", 0);
    storeSetting("playlist", "SelectedOnly", 1);
    PlayerProcess player;
    const auto [main, window] = start(player);
    ASSERT_TRUE(window) << "no Play list window";

    expectToolWindow(window, main, {"Play List", {150, 200}, 284, 165});

    const struct {
        int id;
        const char* className;
        const char* text;
        LONG_PTR style;
        std::array<LONG, 4> place; // x, y, width, height
    } controls[] = {
        {kInsertButton, "Button", "Insert", WS_TABSTOP | BS_DEFPUSHBUTTON, {4, 142, 68, 20}},
        {kDeleteButton, "Button", "Delete", WS_TABSTOP | BS_PUSHBUTTON, {104, 142, 68, 20}},
        {kListPlayButton, "Button", "Play", WS_TABSTOP | BS_PUSHBUTTON, {204, 142, 68, 20}},
        {kLoopBox, "Button", "Infinite loop", WS_TABSTOP | BS_AUTOCHECKBOX, {4, 121, 84, 12}},
        {kRandomBox, "Button", "Random play", WS_TABSTOP | BS_AUTOCHECKBOX, {94, 121, 84, 12}},
        {kSelectedOnlyBox, "Button", "Selected only", WS_TABSTOP | BS_AUTOCHECKBOX, {184, 121, 84, 12}},
        {kListView, "SysListView32", "", WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, {4, 4, 268, 110}},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.id);
        const HWND control = childById(window, c.id);
        ASSERT_TRUE(control);
        EXPECT_EQ(className(control), c.className);
        EXPECT_EQ(windowText(control), c.text);
        // The list allows several selected items; a button is exactly its kind.
        const LONG_PTR mask = c.style | (c.id == kListView ? LVS_SINGLESEL : BS_TYPEMASK);
        EXPECT_EQ(windowStyle(control) & mask, c.style);
        const RECT at = placeInParent(control);
        EXPECT_EQ((std::array<LONG, 4>{at.left, at.top, at.right - at.left, at.bottom - at.top}), c.place);
    }
    const HWND list = childById(window, kListView);
    RECT listClient;
    GetClientRect(list, &listClient);
    for (int column = 0; column < 2; ++column) {
        RemoteMemory memory(player.id(), 1024);
        LVCOLUMNA format{};
        format.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        format.pszText = reinterpret_cast<char*>(static_cast<char*>(memory.address()) + 512);
        format.cchTextMax = 64;
        memory.write(&format, sizeof format);
        ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, column, memory.param()));
        memory.read(&format, sizeof format);
        char title[64] = "";
        memory.read(title, sizeof title, 512);
        EXPECT_STREQ(title, column == 0 ? "File" : "Comment");
        EXPECT_EQ(format.cx, (listClient.right - listClient.left) / 2);
        EXPECT_EQ(format.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    }
    EXPECT_EQ(SendMessageA(childById(window, kLoopBox), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(childById(window, kRandomBox), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(childById(window, kSelectedOnlyBox), BM_GETCHECK, 0, 0), BST_CHECKED);
    saveImage(captureWindow(window), "playlist-window");

    // The user changes the options and moves the window, then closes the program.
    SendMessageA(childById(window, kLoopBox), BM_CLICK, 0, 0);
    SendMessageA(childById(window, kRandomBox), BM_CLICK, 0, 0);
    SetWindowPos(window, nullptr, 222, 111, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    settle(window);
    closeAndExpectExit(player, main);
    EXPECT_EQ(storedSetting("playlist", "infiniteLoop"), 0);
    EXPECT_EQ(storedSetting("playlist", "RandomPlay"), 1);
    EXPECT_EQ(storedSetting("playlist", "SelectedOnly"), 1);
    EXPECT_EQ(storedSetting("playlist", "show"), 1);

    PlayerProcess again;
    const auto [main2, reopened] = start(again);
    ASSERT_TRUE(reopened) << "the Play list open at exit did not open again";
    RECT place;
    GetWindowRect(reopened, &place);
    EXPECT_EQ(place.left, 222);
    EXPECT_EQ(place.top, 111);
    EXPECT_EQ(SendMessageA(childById(reopened, kRandomBox), BM_GETCHECK, 0, 0), BST_CHECKED);
    closeAndExpectExit(again, main2);
}

const Rows kTwo = {"C:\\music\\first.zr|the first", "D:\\second.zr|comment two"};

struct FileCase {
    const char* name;
    std::optional<size_t> size; // of the file cut from kTwo's records; nothing: no file
    Rows shown;
    std::optional<Rows> written; // the file after the window has closed
};

class PlayListFile : public PlayListWindow, public testing::WithParamInterface<FileCase> {};

TEST_P(PlayListFile, ShowsWhatWasReadAndWritesItBack)
{
    const FileCase& c = GetParam();
    if (c.size) {
        std::vector<uint8_t> bytes = playlistBytes(entriesOf(kTwo));
        bytes.resize(*c.size);
        writeBytesTo(playlistFile(), bytes);
    }
    PlayerProcess player;
    const auto [main, window] = start(player);
    ASSERT_TRUE(window);
    EXPECT_EQ(listOf(window, player).rows(), c.shown);
    closeAndExpectExit(player, main);
    EXPECT_EQ(rowsOnDisk(), c.written);
    std::vector<uint8_t> bytes;
    if (c.written && readBytesFrom(playlistFile(), bytes)) {
        EXPECT_EQ(bytes, playlistBytes(entriesOf(*c.written))) << "records of 512 bytes, zero after each text";
    }
}

// 1,000 bytes: the second comment comes from the 232 bytes read. 700: the second file name is
// read (188 bytes) but has no comment, so it is dropped.
INSTANTIATE_TEST_SUITE_P(Sizes, PlayListFile,
                         testing::Values(FileCase{"Bytes1024", 1024, kTwo, kTwo}, FileCase{"Bytes1000", 1000, kTwo, kTwo},
                                         FileCase{"Bytes700", 700, {kTwo[0]}, Rows{kTwo[0]}},
                                         FileCase{"Empty", 0, {}, Rows{}}, FileCase{"None", std::nullopt, {}, std::nullopt}),
                         [](const testing::TestParamInfo<FileCase>& param) { return std::string(param.param.name); });

TEST_F(PlayListWindow, InsertEditDeleteAndSortAsAUserDoes)
{
    writeBytesTo(playlistFile(), playlistBytes(entriesOf({"D:\\b.zr|beta", "C:\\a.zr|Alpha", "e.zr|delta", "c.zr|charlie"})));
    PlayerProcess player;
    const auto [main, window] = start(player);
    ASSERT_TRUE(window);
    const RemoteList list = listOf(window, player);
    const HWND insert = childById(window, kInsertButton);

    // Nothing selected: the new entry goes at the end. The dialog starts empty.
    PostMessageA(insert, BM_CLICK, 0, 0);
    EXPECT_EQ(answerItemDialog(player, "new.zr", "gamma"), (std::pair<std::string, std::string>{"", ""}));
    settle(window);
    Rows expected = {"D:\\b.zr|beta", "C:\\a.zr|Alpha", "e.zr|delta", "c.zr|charlie", "new.zr|gamma"};
    EXPECT_EQ(list.rows(), expected);
    EXPECT_EQ(rowsOnDisk(), expected) << "a change is saved at once";

    // Items 1 and 3 selected: before item 1. The dialog offers what was entered last.
    list.select({1, 3});
    PostMessageA(insert, BM_CLICK, 0, 0);
    EXPECT_EQ(answerItemDialog(player, "x.zr", "Xi"), (std::pair<std::string, std::string>{"new.zr", "gamma"}));
    settle(window);
    expected.insert(expected.begin() + 1, "x.zr|Xi");
    EXPECT_EQ(list.rows(), expected);

    PostMessageA(insert, BM_CLICK, 0, 0); // Cancel changes nothing
    answerItemDialog(player, "never.zr", "never", false);
    settle(window);
    EXPECT_EQ(list.rows(), expected);

    // A double-click edits the item clicked.
    const RECT item3 = list.itemRect(3);
    clickAt(list.handle(), {(item3.left + item3.right) / 2, (item3.top + item3.bottom) / 2}, true);
    EXPECT_EQ(answerItemDialog(player, "e2.zr", "Delta, edited"), (std::pair<std::string, std::string>{"e.zr", "delta"}));
    settle(window);
    expected[3] = "e2.zr|Delta, edited";
    EXPECT_EQ(list.rows(), expected);
    saveImage(captureWindow(window), "playlist-edited");

    // Delete takes every selected item.
    list.select({0, 2, 4});
    SendMessageA(childById(window, kDeleteButton), BM_CLICK, 0, 0);
    settle(window);
    expected = {"x.zr|Xi", "e2.zr|Delta, edited", "new.zr|gamma"};
    EXPECT_EQ(list.rows(), expected);
    list.select({});
    list.select({0, 1, 2});
    PostMessageA(insert, BM_CLICK, 0, 0);
    answerItemDialog(player, "B.zr", "alpha");
    settle(window);
    expected.insert(expected.begin(), "B.zr|alpha");

    // The Comment header sorts by comment without regard to case, and again the same way.
    clickColumn(window, player, 1);
    const Rows byComment = {"B.zr|alpha", "e2.zr|Delta, edited", "new.zr|gamma", "x.zr|Xi"};
    EXPECT_EQ(list.rows(), byComment);
    clickColumn(window, player, 1);
    EXPECT_EQ(list.rows(), byComment);
    clickColumn(window, player, 0);
    const Rows byFile = {"B.zr|alpha", "e2.zr|Delta, edited", "new.zr|gamma", "x.zr|Xi"};
    EXPECT_EQ(list.rows(), byFile);
    EXPECT_EQ(rowsOnDisk(), byFile);
    saveImage(captureWindow(window), "playlist-sorted");
    closeAndExpectExit(player, main);
    EXPECT_EQ(rowsOnDisk(), byFile);
}

// With no playlist file yet, the list a new user builds is kept.
TEST_F(PlayListWindow, AFirstListIsKeptForTheNextStart)
{
    PlayerProcess player;
    const auto [main, window] = start(player);
    ASSERT_TRUE(window);
    PostMessageA(childById(window, kInsertButton), BM_CLICK, 0, 0);
    answerItemDialog(player, "C:\\songs\\one.zr", "one");
    settle(window);
    closeAndExpectExit(player, main);

    PlayerProcess again;
    const auto [main2, reopened] = start(again);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(listOf(reopened, again).rows(), Rows{"C:\\songs\\one.zr|one"});
    closeAndExpectExit(again, main2);
}

// A file that cannot be read is never written over; a list that cannot be saved is reported.
// Either way the options, the place and `show` are recorded.
TEST_F(PlayListWindow, UnreadableAndUnwritableListsAreReported)
{
    const struct {
        const char* name;
        std::string blocker; // a folder where the player needs a file
        std::string text;    // the start of the box's text
    } cases[] = {
        {"unreadable", playlistFile(), "Can't read the play list file " + playlistFile()},
        {"unwritable", playlistFile() + ".new", "Can't save the play list to " + playlistFile() + ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeListFiles();
        storeSetting("playlist", "show", 1);
        storeSetting("playlist", "SelectedOnly", 0);
        if (c.blocker != playlistFile())
            writeBytesTo(playlistFile(), playlistBytes(entriesOf(kTwo)));
        ASSERT_TRUE(CreateDirectoryA(c.blocker.c_str(), nullptr));
        PlayerProcess player;
        const auto [main, window] = start(player);
        ASSERT_TRUE(window);
        PostMessageA(childById(window, kInsertButton), BM_CLICK, 0, 0);
        answerItemDialog(player, "three.zr", "3");
        const MessageBoxSeen box = waitForMessageBox(player.id());
        ASSERT_TRUE(box.window) << "the failure was not reported";
        EXPECT_EQ(box.caption, "ZR player");
        EXPECT_EQ(box.text.rfind(c.text, 0), 0u) << box.text;
        ASSERT_TRUE(pressAndWaitGone(box.window, IDOK));

        SendMessageA(childById(window, kSelectedOnlyBox), BM_CLICK, 0, 0);
        SetWindowPos(window, nullptr, 321, 123, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        settle(window);
        PostMessageA(window, WM_CLOSE, 0, 0); // no second box for the same failure
        ASSERT_TRUE(waitUntil([&] { return !IsWindow(window); }));
        EXPECT_FALSE(findTopWindow(player.id(), "#32770", nullptr));
        closeAndExpectExit(player, main);
        EXPECT_EQ(storedSetting("playlist", "SelectedOnly"), 1);
        EXPECT_EQ(storedSetting("playlist", "X"), 321);
        EXPECT_EQ(storedSetting("playlist", "Y"), 123);
        EXPECT_EQ(storedSetting("playlist", "show"), 0);
        if (c.blocker != playlistFile()) {
            EXPECT_EQ(rowsOnDisk(), kTwo) << "the old list was damaged";
        }
        removePath(c.blocker);
    }
}

// The player is killed while it saves the list again and again: whatever moment the kill
// comes, the file holds one whole list as it was saved.
TEST_F(PlayListWindow, AKillDuringASaveLeavesAWholeList)
{
    Rows original;
    for (int i = 0; i < 300; ++i)
        original.push_back("C:\\music\\track" + std::to_string(1000 + i) + ".zr|" + std::to_string(299 - i + 5000));
    const Rows byComment(original.rbegin(), original.rend());
    std::mt19937 random(20240612);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        writeBytesTo(playlistFile(), playlistBytes(entriesOf(original)));
        PlayerProcess player;
        const auto [main, window] = start(player);
        ASSERT_TRUE(window);
        const HWND header = reinterpret_cast<HWND>(SendMessageA(childById(window, kListView), LVM_GETHEADER, 0, 0));
        // Clicks on the two headers, each a sort and a save.
        for (int click = 0; click < 40; ++click) {
            const LPARAM at = MAKELPARAM(click % 2 ? 200 : 40, 8);
            PostMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageA(header, WM_LBUTTONUP, 0, at);
        }
        Sleep(std::uniform_int_distribution<DWORD>(0, 400)(random));
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, player.id());
        TerminateProcess(process, 9);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
        const auto onDisk = rowsOnDisk();
        ASSERT_TRUE(onDisk.has_value()) << "the list file is gone";
        EXPECT_TRUE(*onDisk == original || *onDisk == byComment) << onDisk->size() << " entries, not a saved list";
        std::printf("      killed after %s\n", *onDisk == byComment ? "a save by comment" : "a save by file, or none");
    }
    // A new list half written when the kill came stands in nobody's way: the list is read from
    // the whole file, and the next save goes through.
    writeBytesTo(playlistFile() + ".new", std::vector<uint8_t>(700, 'x'));
    const Rows before = *rowsOnDisk();
    PlayerProcess again;
    const auto [main, window] = start(again);
    ASSERT_TRUE(window);
    EXPECT_EQ(listOf(window, again).rows(), before);
    SendMessageA(childById(window, kDeleteButton), BM_CLICK, 0, 0); // nothing selected: no change
    listOf(window, again).select({0});
    SendMessageA(childById(window, kDeleteButton), BM_CLICK, 0, 0);
    settle(window);
    EXPECT_EQ(rowsOnDisk(), Rows(before.begin() + 1, before.end()));
    closeAndExpectExit(again, main);
}

} // namespace
} // namespace zarrow::gui
