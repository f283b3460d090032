// Settings in the registry and the ".zr" file type, as the real program leaves them.

#include <map>

#include "tests/win/player_test.hpp"
#include "tests/win/zr_fixtures.hpp"

namespace zarrow::gui {
namespace {

using Group = std::map<std::string, uint32_t>;

// Every value of a first run, by subkey.
const std::map<std::string, Group>& defaults()
{
    static const std::map<std::string, Group> tree = {
        {"equalizer", {{"0", 26}, {"1", 26}, {"2", 26}, {"3", 26}, {"4", 26}, {"5", 26}, {"6", 26}, {"7", 26},
                       {"8", 26}, {"9", 26}, {"10", 26}, {"show", 1}, {"X", 200}, {"Y", 100}}},
        {"playlist", {{"show", 1}, {"X", 50}, {"Y", 170}, {"infiniteLoop", 0}, {"RandomPlay", 0}, {"SelectedOnly", 0}}},
        {"output", {{"speed", 2}, {"Priority", 0}, {"downmixToMono", 0}}},
        {"file", {{"unpackToFile", 0}, {"fileType", 0}, {"askName", 0}}},
        {"main", {{"X", 0x80000000u}, {"Y", 0}}},
    };
    return tree;
}

// The subkey's values, each required to be a 4-byte REG_DWORD.
Group numbers(HKEY root, const std::string& subkey)
{
    Group group;
    const auto values = readKey(root, std::string(kSettingsPath) + "\\" + subkey);
    if (!values) {
        ADD_FAILURE() << subkey << " is missing";
        return group;
    }
    for (const auto& [name, value] : *values) {
        EXPECT_EQ(value.type, static_cast<DWORD>(REG_DWORD)) << subkey << "\\" << name;
        EXPECT_EQ(value.bytes.size(), 4u) << subkey << "\\" << name;
        group[name] = value.number();
    }
    return group;
}

void expectDefaultTree(HKEY root)
{
    const auto subkeys = subkeyNames(root, kSettingsPath);
    ASSERT_TRUE(subkeys.has_value());
    EXPECT_EQ(subkeys->size(), defaults().size());
    for (const auto& [subkey, values] : defaults())
        EXPECT_EQ(numbers(root, subkey), values) << subkey;
}

class Settings : public PlayerTest {};

TEST_F(Settings, FirstStartWritesEveryDefault)
{
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    expectDefaultTree(HKEY_LOCAL_MACHINE); // written at start-up, before the run ends
    EXPECT_FALSE(subkeyNames(HKEY_CURRENT_USER, kSettingsPath).has_value());
    closeAndExpectExit(player, main);
}

TEST_F(Settings, ExistingSubkeyKeepsItsValuesAndGetsTheMissingOneAtExit)
{
    const std::string output = std::string(kSettingsPath) + "\\output";
    writeNumber(HKEY_LOCAL_MACHINE, output, "speed", 1);
    writeNumber(HKEY_LOCAL_MACHINE, output, "downmixToMono", 1);
    const std::string equalizer = std::string(kSettingsPath) + "\\equalizer";
    writeNumber(HKEY_LOCAL_MACHINE, equalizer, "0", 300);                     // read back from its low byte
    writeValue(HKEY_LOCAL_MACHINE, equalizer, "1", REG_SZ, std::string("5\0", 2)); // not a number: missing

    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    // At start-up only the new subkeys were written.
    EXPECT_EQ(numbers(HKEY_LOCAL_MACHINE, "output"), (Group{{"speed", 1}, {"downmixToMono", 1}}));
    EXPECT_EQ(numbers(HKEY_LOCAL_MACHINE, "playlist"), defaults().at("playlist"));
    EXPECT_EQ(numbers(HKEY_LOCAL_MACHINE, "main"), defaults().at("main"));
    closeAndExpectExit(player, main);

    EXPECT_EQ(numbers(HKEY_LOCAL_MACHINE, "output"), (Group{{"speed", 1}, {"Priority", 0}, {"downmixToMono", 1}}));
    Group bands = numbers(HKEY_LOCAL_MACHINE, "equalizer");
    EXPECT_EQ(bands["0"], 44u);
    EXPECT_EQ(bands["1"], 26u); // replaced by a number
    EXPECT_EQ(bands.size(), defaults().at("equalizer").size());
}

// A user without administrator rights cannot write the machine's settings key; the settings
// then live in the user's own hive, and still survive from one run to the next. A volatile
// parent key makes the machine's key impossible to create, as missing rights would.
TEST_F(Settings, MachineKeyNotWritableKeepsSettingsInTheUsersHive)
{
    HKEY blocker;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvane", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &blocker, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(blocker);
    HKEY probe;
    ASSERT_NE(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSettingsPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &probe,
                              nullptr),
              ERROR_SUCCESS)
        << "the machine's key should not be creatable";

    {
        PlayerProcess player;
        const HWND main = mainWindowOf(player);
        ASSERT_TRUE(main);
        expectDefaultTree(HKEY_CURRENT_USER);
        SetWindowPos(main, nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        settle(main);
        closeAndExpectExit(player, main);
    }
    EXPECT_EQ(numbers(HKEY_CURRENT_USER, "main"), (Group{{"X", 140}, {"Y", 90}}));
    EXPECT_FALSE(subkeyNames(HKEY_LOCAL_MACHINE, kSettingsPath).has_value());

    PlayerProcess again;
    const HWND main = mainWindowOf(again);
    ASSERT_TRUE(main);
    RECT place;
    GetWindowRect(main, &place);
    EXPECT_EQ(place.left, 140);
    EXPECT_EQ(place.top, 90);
    closeAndExpectExit(again, main);
    deleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvane");
}

// The registered commands quote the program and the document, so paths with blanks work.
void expectFileType(const std::string& program)
{
    EXPECT_EQ(defaultString(HKEY_CLASSES_ROOT, ".zr"), "zrfile");
    EXPECT_EQ(defaultString(HKEY_CLASSES_ROOT, "zrfile"), "Zarrow File");
    EXPECT_EQ(defaultString(HKEY_CLASSES_ROOT, "zrfile\\DefaultIcon"), program + ",1");
    EXPECT_EQ(defaultString(HKEY_CLASSES_ROOT, "zrfile\\shell"), std::nullopt);
    EXPECT_EQ(defaultString(HKEY_CLASSES_ROOT, "zrfile\\shell\\open"), std::nullopt);
    EXPECT_EQ(defaultString(HKEY_CLASSES_ROOT, "zrfile\\shell\\open\\command"), '"' + program + "\" \"%1\"");
    EXPECT_EQ(defaultString(HKEY_CLASSES_ROOT, "zrfile\\shell\\play\\command"), '"' + program + "\" \"%1\" /p");
}

TEST_F(Settings, FileTypeIsRewrittenAtEveryStart)
{
    writeValue(HKEY_CLASSES_ROOT, ".zr", nullptr, REG_SZ, std::string("otherfile\0", 10));
    writeValue(HKEY_CLASSES_ROOT, "zrfile\\shell\\open\\command", nullptr, REG_SZ, std::string("other.exe %1\0", 13));
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    expectFileType(playerPath());
    closeAndExpectExit(player, main);
}

// Started by its bare name from its own folder, the program still registers its full path.
TEST_F(Settings, ProgramStartedByBareNameRegistersItsFullPath)
{
    const std::string& path = playerPath();
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    PlayerProcess player("", folder, "ZrPlayer");
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    expectFileType(path);
    closeAndExpectExit(player, main);
}

// In a folder named in other scripts, the program registers its own path, and the registered
// command opens a file named in other scripts, as a double click in Explorer does.
TEST_F(Settings, ProgramInAFolderNamedInAnyScriptRegistersWorkingCommands)
{
    const std::string original = playerPath();
    const std::string folder = fixtures().folder + "Плеер 日本 🎵\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string copy = folder + "ZrPlayer.exe";
    ASSERT_TRUE(CopyFileA(original.c_str(), copy.c_str(), FALSE));
    const std::string document = folder + "Песня 歌 🎶.zr";
    ASSERT_TRUE(CopyFileA(fixtures().valid.c_str(), document.c_str(), FALSE));
    struct PlayerPathBack {
        std::string path;
        ~PlayerPathBack() { setPlayerPath(path); }
    } back{original};
    setPlayerPath(copy);
    {
        PlayerProcess player;
        const HWND main = mainWindowOf(player);
        ASSERT_TRUE(main);
        expectFileType(copy);
        closeAndExpectExit(player, main);
    }
    std::string command = defaultString(HKEY_CLASSES_ROOT, "zrfile\\shell\\open\\command").value_or("");
    const size_t argument = command.find("%1");
    ASSERT_NE(argument, std::string::npos) << command;
    command.replace(argument, 2, document);
    {
        PlayerProcess player("", folder, command);
        const HWND main = mainWindowOf(player);
        ASSERT_TRUE(main);
        EXPECT_TRUE(playButtonEnabled(main)) << "the document did not open";
        closeAndExpectExit(player, main);
    }
}

} // namespace
} // namespace zarrow::gui
