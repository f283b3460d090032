// Files named in scripts other than the system's code page (Cyrillic, Japanese, an emoji) open
// and play from the command line, the Open dialog and the play list; a play list written in the
// system's code page still loads; a name too long for a play list entry is refused, not cut.

#include <windows.h>

#include "core/playlist/playlist_file.hpp"
#include "tests/win/player_playing.hpp"
#include "tests/win/tools_support.hpp"

namespace zarrow::gui {
namespace {

enum class Source { commandLine, dialog, playlist };

struct NameCase {
    const char* label;
    const char* name;
    Source source;
};

class UnicodeNames : public PlayingTest, public testing::WithParamInterface<NameCase> {
protected:
    void SetUp() override
    {
        PlayingTest::SetUp();
        removePath(playlistFile());
        storeToolWindowsShown(false, GetParam().source == Source::playlist);
    }
    void TearDown() override { removePath(playlistFile()); }

    SinkRecording sink{44100, 2};
};

TEST_P(UnicodeNames, OpensAndPlaysWhole)
{
    const NameCase& c = GetParam();
    ASSERT_TRUE(sink.available()) << "run under tests/win/player_sound_server";
    const SoundFile file = soundFile(c.name, 2, 2, 3);
    if (c.source == Source::playlist)
        writeBytesTo(playlistFile(), playlistBytes({makePlaylistEntry(file.path, c.name)}));
    PlayerProcess player(c.source == Source::commandLine ? quoted(file.path) : "");
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);
    HWND list = nullptr;
    if (c.source == Source::dialog)
        openThroughDialog(player, window, file.path);
    if (c.source == Source::playlist) {
        list = waitForWindowOfClass(player.id(), "ZR_PlayList");
        ASSERT_TRUE(list);
        EXPECT_EQ(RemoteList(childById(list, kListView), player.id()).rows(),
                  std::vector<std::string>{file.path + "|" + c.name});
    } else {
        ASSERT_TRUE(playButtonEnabled(window)) << "the file did not open";
    }

    expectHeard(sink, [&](int attempt) {
        sink.startHere();
        // The play list's player opens its entry again for every run: one more set-up each time.
        if (list)
            PostMessageA(childById(list, kListPlayButton), BM_CLICK, 0, 0);
        else
            pressPlay(window);
        EXPECT_TRUE(waitForButton(window, "Stop"));
        EXPECT_TRUE(waitForRunEnd(window)) << "the run did not end";
        if (list)
            EXPECT_TRUE(waitUntil([&] { return windowText(childById(list, kListPlayButton)) == "Play"; }, 5000));
        return hear(sink, ExpectedSound(file.bytes, {}, list ? 2 + 2 * attempt : 2 + attempt).wholeRun());
    });
    closeAndExpectExit(player, window);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, UnicodeNames,
    testing::Values(NameCase{"CyrillicFromCommandLine", "Песня для теста.zr", Source::commandLine},
                    NameCase{"JapaneseFromCommandLine", "日本語の曲.zr", Source::commandLine},
                    NameCase{"EmojiFromCommandLine", "song 🎵😀.zr", Source::commandLine},
                    NameCase{"CyrillicFromDialog", "Песня из диалога.zr", Source::dialog},
                    NameCase{"JapaneseFromDialog", "ダイアログの曲.zr", Source::dialog},
                    NameCase{"EmojiFromDialog", "dialog 🎶.zr", Source::dialog},
                    NameCase{"CyrillicFromPlaylist", "Песня из списка.zr", Source::playlist},
                    NameCase{"JapaneseFromPlaylist", "リストの曲.zr", Source::playlist},
                    NameCase{"EmojiFromPlaylist", "list 🎧.zr", Source::playlist}),
    [](const testing::TestParamInfo<NameCase>& tested) { return std::string(tested.param.label); });

// The ANSI code page of the system's locale, which the lists of earlier versions were written in.
UINT systemCodePage()
{
    UINT codePage = 0;
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(WCHAR));
    return codePage;
}

// UTF-8 text in a code page; false when the code page cannot hold it.
bool inCodePage(UINT codePage, const std::string& text, std::string& encoded)
{
    const std::wstring wide = wideFromUtf8(text);
    BOOL lossy = FALSE;
    encoded.assign(static_cast<size_t>(WideCharToMultiByte(codePage, 0, wide.c_str(), -1, nullptr, 0, nullptr, &lossy)),
                   '\0');
    WideCharToMultiByte(codePage, 0, wide.c_str(), -1, encoded.data(), static_cast<int>(encoded.size()), nullptr, &lossy);
    encoded.resize(encoded.size() - 1);
    return !lossy;
}

class LegacyPlaylist : public PlayingTest {
protected:
    void SetUp() override
    {
        PlayingTest::SetUp();
        removePath(playlistFile());
        storeToolWindowsShown(false, true);
    }
    void TearDown() override { removePath(playlistFile()); }
};

// A list written before names were stored as UTF-8 holds them in the system's code page: they
// are shown and played as named, and the list is written back in UTF-8.
TEST_F(LegacyPlaylist, CodePageNamesStillLoadAndPlay)
{
    SinkRecording sink(44100, 2);
    ASSERT_TRUE(sink.available()) << "run under tests/win/player_sound_server";
    const UINT codePage = systemCodePage();
    const std::string name = "Café à l'opéra.zr";
    const std::string comment = "Résumé";
    const SoundFile file = soundFile(name, 2, 2, 2);
    std::string storedName;
    std::string storedComment;
    if (!inCodePage(codePage, file.path, storedName) || !inCodePage(codePage, comment, storedComment))
        GTEST_SKIP() << "the system's code page " << codePage << " cannot hold the names";
    ASSERT_NE(storedName, file.path) << "the name should differ in the code page";
    writeBytesTo(playlistFile(), playlistBytes({makePlaylistEntry(storedName, storedComment),
                                                makePlaylistEntry("plain.zr", "ascii")}));

    PlayerProcess player;
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);
    const HWND list = waitForWindowOfClass(player.id(), "ZR_PlayList");
    ASSERT_TRUE(list);
    const RemoteList rows(childById(list, kListView), player.id());
    const std::vector<std::string> shown{file.path + "|" + comment, "plain.zr|ascii"};
    EXPECT_EQ(rows.rows(), shown);

    rows.select({0});
    PostMessageA(childById(list, kSelectedOnlyBox), BM_CLICK, 0, 0);
    expectHeard(sink, [&](int attempt) {
        sink.startHere();
        PostMessageA(childById(list, kListPlayButton), BM_CLICK, 0, 0);
        EXPECT_TRUE(waitForButton(window, "Stop"));
        EXPECT_TRUE(waitForRunEnd(window)) << "the run did not end";
        EXPECT_TRUE(waitUntil([&] { return windowText(childById(list, kListPlayButton)) == "Play"; }, 5000));
        return hear(sink, ExpectedSound(file.bytes, {}, 2 + 2 * attempt).wholeRun());
    });
    closeAndExpectExit(player, window);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readBytesFrom(playlistFile(), bytes));
    EXPECT_EQ(bytes, playlistBytes({makePlaylistEntry(file.path, comment), makePlaylistEntry("plain.zr", "ascii")}))
        << "the list is written back in UTF-8";
}

class PlaylistNameLength : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        removePath(playlistFile());
        storeToolWindowsShown(false, true);
    }
    void TearDown() override { removePath(playlistFile()); }
};

// 200 Cyrillic letters are 400 bytes of UTF-8: more than an entry's field holds. Ok says so and
// keeps the dialog up; nothing is added, cut or not. A name that fits is then taken.
TEST_F(PlaylistNameLength, ANameTooLongForItsFieldIsRefusedWithAMessage)
{
    PlayerProcess player;
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);
    const HWND list = waitForWindowOfClass(player.id(), "ZR_PlayList");
    ASSERT_TRUE(list);
    std::string tooLong = "C:\\";
    for (int i = 0; i < 200; ++i)
        tooLong += "Ж";
    tooLong += ".zr";

    PostMessageA(childById(list, kInsertButton), BM_CLICK, 0, 0);
    const HWND dialog = waitForDialog(player.id(), "Edit/Insert item");
    ASSERT_TRUE(dialog);
    setDialogText(dialog, 133, tooLong);
    setDialogText(dialog, 134, "long");
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    const HWND box = waitForDialog(player.id(), "ZR player");
    ASSERT_TRUE(box) << "no message";
    const std::string text = windowText(childById(box, 0xFFFF));
    EXPECT_NE(text.find("too long for the play list (406 bytes"), std::string::npos) << text;
    EXPECT_NE(text.find(tooLong), std::string::npos) << "the message names the file: " << text;
    ASSERT_TRUE(pressAndWaitGone(box, IDOK));
    EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays up for the name to be mended";
    EXPECT_EQ(dialogText(dialog, 133), tooLong) << "the name is kept as typed";

    const std::string fits = "C:\\" + std::string(tooLong.begin() + 3, tooLong.begin() + 3 + 2 * 120) + ".zr";
    setDialogText(dialog, 133, fits);
    ASSERT_TRUE(pressAndWaitGone(dialog, IDOK));
    settle(list);
    EXPECT_EQ(RemoteList(childById(list, kListView), player.id()).rows(), std::vector<std::string>{fits + "|long"});
    closeAndExpectExit(player, window);
}

} // namespace
} // namespace zarrow::gui
