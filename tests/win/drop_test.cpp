// Files dropped on the main window and on the Play list. A drop is a WM_DROPFILES message whose
// HDROP, a DROPFILES block with the names, is written into the player's memory as the system's
// drag and drop would leave it there.

#include <windows.h>
#include <shlobj.h>

#include "tests/win/player_playing.hpp"
#include "tests/win/tools_support.hpp"
#include "tests/win/zr_fixtures.hpp"

namespace zarrow::gui {
namespace {

// Drops the files on window at point (client coordinates), and waits until the drop has been
// read. The block sits past a zeroed lead-in, as a heap block would; the player's DragFinish
// hands it to GlobalFree, which refuses a block that is not in its heap.
void dropFiles(const PlayerProcess& player, HWND window, const std::vector<std::string>& names, POINT point)
{
    std::wstring list;
    for (const std::string& name : names)
        list += wideFromUtf8(name) + L'\0';
    list += L'\0';
    DROPFILES header{};
    header.pFiles = sizeof header;
    header.pt = point;
    header.fNC = FALSE;
    header.fWide = TRUE;
    constexpr size_t kLeadIn = 64;
    RemoteMemory memory(player.id(), kLeadIn + sizeof header + list.size() * sizeof(wchar_t));
    ASSERT_TRUE(memory.address());
    memory.write(&header, sizeof header, kLeadIn);
    memory.write(list.data(), list.size() * sizeof(wchar_t), kLeadIn + sizeof header);
    PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(static_cast<char*>(memory.address()) + kLeadIn), 0);
    settle(window); // the names are read first thing, before any box
}

// The text of the "ZR player" box that is up, once it is; answered with OK.
std::string answerPlayerBox(const PlayerProcess& player)
{
    const HWND box = waitForDialog(player.id(), "ZR player");
    if (!box)
        return "(no box)";
    const std::string text = windowText(childById(box, 0xFFFF));
    EXPECT_TRUE(pressAndWaitGone(box, IDOK));
    return text;
}

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

class Drops : public PlayingTest {
protected:
    void SetUp() override
    {
        PlayingTest::SetUp();
        removePath(playlistFile());
        storeToolWindowsShown(false, false);
        folder_ = freshFolder("drops");
    }
    void TearDown() override { removePath(playlistFile()); }

    std::string file(const std::string& name, const std::vector<uint8_t>& bytes = {1, 2, 3}) const
    {
        writeBytesTo(folder_ + name, bytes);
        return folder_ + name;
    }

    std::string folder_;
};

// The first Zarrow file opens and plays; the other ones go to the end of the play list, whose
// window opens; the rest is refused in one box that names each.
TEST_F(Drops, OnTheMainWindowTheFirstPlaysAndTheOthersJoinThePlayList)
{
    std::vector<uint8_t> hundred;
    ASSERT_TRUE(readBytesFrom(fixtures().hundredFrames, hundred));
    const std::string first = file("Первый.zr", hundred);
    const std::string second = file("second.ZR");
    const std::string third = file("третий 🎵.zr");
    const std::string text = file("notes.txt");
    const std::string album = folder_ + "album.zr";
    ASSERT_TRUE(CreateDirectoryA(album.c_str(), nullptr));
    writeBytesTo(playlistFile(), playlistBytes({makePlaylistEntry("old.zr", "old")}));

    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    dropFiles(player, main, {first, text, second, album, third}, {10, 10});
    const std::string refused = answerPlayerBox(player);
    EXPECT_NE(refused.find("not Zarrow files"), std::string::npos) << refused;
    EXPECT_NE(refused.find(text), std::string::npos) << refused;
    EXPECT_NE(refused.find(album), std::string::npos) << refused;
    EXPECT_EQ(refused.find(second), std::string::npos) << refused;

    EXPECT_TRUE(waitForButton(main, "Stop")) << "the first file does not play";
    EXPECT_EQ(barMaximum(main), 100) << "another file than the first plays";
    const HWND list = waitForWindowOfClass(player.id(), "ZR_PlayList");
    ASSERT_TRUE(list) << "the Play list did not open";
    EXPECT_EQ(RemoteList(childById(list, kListView), player.id()).rows(),
              (std::vector<std::string>{"old.zr|old", second + "|" + nameOf(second), third + "|" + nameOf(third)}));
    saveImage(captureWindow(list), "playlist-after-drop");
    closeAndExpectExit(player, main);
}

TEST_F(Drops, OnTheMainWindowNothingButOtherFilesChangesNothing)
{
    PlayerProcess player('"' + fixtures().valid + '"');
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    const std::string wave = file("sound.wav");
    dropFiles(player, main, {wave}, {10, 10});
    const std::string refused = answerPlayerBox(player);
    EXPECT_NE(refused.find("This is not a Zarrow file (.zr)"), std::string::npos) << refused;
    EXPECT_NE(refused.find(wave), std::string::npos) << refused;
    settle(main);
    EXPECT_EQ(playButtonText(main), "Play");
    EXPECT_TRUE(playButtonEnabled(main)) << "the open file is still loaded";
    EXPECT_FALSE(waitForWindowOfClass(player.id(), "ZR_PlayList", 500));
    closeAndExpectExit(player, main);
}

// Dropped on an item, the files go before it, in order; below the last item, at the end.
TEST_F(Drops, OnThePlayListTheyGoWhereDropped)
{
    storeToolWindowsShown(false, true);
    writeBytesTo(playlistFile(), playlistBytes({makePlaylistEntry("x.zr", "X"), makePlaylistEntry("y.zr", "Y"),
                                                makePlaylistEntry("z.zr", "Z")}));
    const std::string p = file("p.zr");
    const std::string q = file("日本 q.zr");
    const std::string r = file("r.zr");
    const std::string bad = file("bad.wav");
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    const HWND window = waitForWindowOfClass(player.id(), "ZR_PlayList");
    ASSERT_TRUE(window);
    const RemoteList list(childById(window, kListView), player.id());

    // The middle of item 1, in the window's client coordinates.
    const RECT item = list.itemRect(1);
    POINT onItem{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    MapWindowPoints(list.handle(), window, &onItem, 1);
    dropFiles(player, window, {p, q}, onItem);
    std::vector<std::string> expected{"x.zr|X", p + "|p.zr", q + "|" + nameOf(q), "y.zr|Y", "z.zr|Z"};
    EXPECT_EQ(list.rows(), expected);

    // Below the last item.
    RECT listPlace;
    GetWindowRect(list.handle(), &listPlace);
    POINT below{(listPlace.right - listPlace.left) / 2, listPlace.bottom - listPlace.top - 8};
    MapWindowPoints(list.handle(), window, &below, 1);
    dropFiles(player, window, {r, bad}, below);
    const std::string refused = answerPlayerBox(player);
    EXPECT_NE(refused.find(bad), std::string::npos) << refused;
    expected.push_back(r + "|r.zr");
    EXPECT_EQ(list.rows(), expected);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readBytesFrom(playlistFile(), bytes));
    EXPECT_EQ(bytes.size(), expected.size() * 512) << "the list is saved";
    closeAndExpectExit(player, main);
}

} // namespace
} // namespace zarrow::gui
