// A command storm: a few hundred random user commands at random short intervals, each posted
// only to a window or control that is shown and enabled, as a person could give it, with a Play
// list holding a file the decoder refuses. Then File, Exit: the program ends within seconds and
// saves the settings and the play list whole. The seed is printed, so a failure can be replayed
// (ZR_STORM_SEED sets it).

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/playlist/playlist_file.hpp"
#include "core/settings/settings_layout.hpp"
#include "tests/win/player_playing.hpp"
#include "tests/win/tools_support.hpp"

namespace zarrow::gui {
namespace {

constexpr int kCommands = 300;
constexpr int kMenuAbout = 217;

class CommandStorm : public PlayingTest {
protected:
    void SetUp() override
    {
        PlayingTest::SetUp();
        removePath(playlistFile());
        removePath(playlistFile() + ".new");
    }
    void TearDown() override { removePath(playlistFile()); }

    static bool usable(HWND window) { return window && IsWindowVisible(window) && IsWindowEnabled(window); }

    // One command of a user, at random among those the windows on show allow.
    static void oneCommand(std::mt19937& random, PlayerProcess& player, HWND main, const std::string& file)
    {
        const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
        const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
        const auto click = [](HWND button) {
            if (usable(button))
                PostMessageA(button, BM_CLICK, 0, 0);
        };

        // A box or dialog: answered, or left up while the user does something else.
        if (const HWND dialog = findTopWindow(player.id(), "#32770", nullptr); dialog && chance(50)) {
            const HWND ok = childById(dialog, IDOK);
            // File dialogs are cancelled; other dialogs get OK or Cancel.
            const bool fileDialog = windowText(dialog) == "Open file for playing" || windowText(dialog) == "Browse";
            click(ok && !fileDialog && chance(50) ? ok : childById(dialog, IDCANCEL) ? childById(dialog, IDCANCEL) : ok);
            return;
        }
        if (chance(1)) {
            // Open via the command line of a second instance.
            PlayerProcess second('"' + file + '"');
            second.waitForExit(15000);
            return;
        }
        const HWND equalizer = findTopWindow(player.id(), "ZR_Equalizer", nullptr);
        const HWND list = findTopWindow(player.id(), "ZR_PlayList", nullptr);
        switch (pick(6)) {
        case 0: // the main window's buttons and menu
            if (usable(main)) {
                const int commands[] = {kPlayButton, kPlayButton, kMenuPlay, kOpenButton, kMenuOptions, kMenuAbout};
                const int command = commands[pick(6)];
                if (command != kPlayButton && command != kMenuPlay)
                    postCommand(main, command);
                else if (IsWindowEnabled(childById(main, kPlayButton)))
                    postCommand(main, command);
            }
            break;
        case 1: // a seek
            if (usable(main) && usable(positionBarOf(main))) {
                const WORD keys[] = {VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_PRIOR, VK_NEXT};
                pressKey(positionBarOf(main), keys[pick(6)]);
            }
            break;
        case 2: // a band moved, or Reset, or the window closed or opened again
            if (usable(equalizer)) {
                if (chance(10))
                    PostMessageA(equalizer, WM_CLOSE, 0, 0);
                else if (chance(10))
                    click(childById(equalizer, kResetButton));
                else
                    pressKey(childById(equalizer, kFirstBand + pick(9)), chance(50) ? VK_UP : VK_NEXT);
            } else if (!equalizer && usable(main)) {
                postCommand(main, kMenuEqualizer);
            }
            break;
        default: // the Play list: Play/Stop, Insert, Delete, closed or opened again
            if (usable(list)) {
                const int action = pick(10);
                if (action < 6) {
                    click(childById(list, kListPlayButton));
                } else if (action < 8) {
                    click(childById(list, kInsertButton));
                } else if (action < 9) {
                    const HWND view = childById(list, kListView);
                    RemoteList remote(view, player.id());
                    if (usable(view) && remote.count() > 0) {
                        remote.select({pick(remote.count())});
                        click(childById(list, kDeleteButton));
                    }
                } else {
                    PostMessageA(list, WM_CLOSE, 0, 0);
                }
            } else if (!list && usable(main)) {
                postCommand(main, kMenuPlaylist);
            }
            break;
        }
    }
};

TEST_F(CommandStorm, EndsWithFileExitWithinSecondsAndSavesEverythingWhole)
{
    const char* given = std::getenv("ZR_STORM_SEED");
    const uint32_t firstSeed = given ? static_cast<uint32_t>(std::strtoul(given, nullptr, 10)) : 20261213u;
    const int storms = given ? 1 : 3;
    const SoundFile good = soundFile("storm-good.zr", 0, 1, 2);
    const SoundFile shortOne = soundFile("storm-short.zr", 0, 1, 1);
    const SoundFile refused = refusedSoundFile("storm-refused.zr");
    for (uint32_t seed = firstSeed; seed < firstSeed + static_cast<uint32_t>(storms); ++seed) {
        std::printf("      storm seed %u (replay: ZR_STORM_SEED=%u)\n", seed, seed);
        std::fflush(stdout);
        SCOPED_TRACE("seed " + std::to_string(seed));
        clearPlayerRegistry();
        // Each settings subkey holds one value only: the save at the end writes the rest.
        PlayerSettings defaults;
        for (const SettingGroup& group : settingGroups(defaults))
            storeSetting(group.subkey, group.values.front().name().c_str(), group.values.front().stored());
        storeToolWindowsShown(true, true);
        writeBytesTo(playlistFile(), playlistBytes({makePlaylistEntry(good.path, "good"),
                                                    makePlaylistEntry(refused.path, "refused"),
                                                    makePlaylistEntry(shortOne.path, "short")}));

        PlayerProcess player(quoted(good.path));
        const HWND main = mainWindowOf(player);
        ASSERT_TRUE(main);
        std::mt19937 random(seed);
        for (int command = 0; command < kCommands; ++command) {
            oneCommand(random, player, main, good.path);
            Sleep(std::uniform_int_distribution<DWORD>(0, 30)(random));
        }
        postCommand(main, kMenuExit);
        const auto code = player.waitForExit(5000);
        ASSERT_TRUE(code.has_value()) << "File, Exit did not end the program within 5 s";
        EXPECT_EQ(*code, 0u);

        for (const SettingGroup& group : settingGroups(defaults))
            for (const SettingValue& value : group.values)
                EXPECT_NE(storedSetting(group.subkey, value.name().c_str()), -1)
                    << group.subkey << "\\" << value.name() << " was not saved";
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(readBytesFrom(playlistFile(), bytes)) << "the play list file is gone";
        const std::vector<PlaylistEntry> entries = parsePlaylistFile(bytes);
        EXPECT_EQ(bytes, playlistFileBytes(entries)) << "the play list file is not whole records";
        std::printf("      %zu entries in the saved play list\n", entries.size());
    }
}

} // namespace
} // namespace zarrow::gui
