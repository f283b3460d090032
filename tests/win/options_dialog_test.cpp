// The Options dialog: what it shows for the stored settings, its enabling rule, and what OK
// and Cancel leave in the registry.

#include <map>

#include "tests/win/player_test.hpp"
#include "tests/win/zr_fixtures.hpp"

namespace zarrow::gui {
namespace {

using Group = std::map<std::string, uint32_t>;

// Ids of the dialog's buttons as childById finds them. The three rates, the three priorities and
// the four file kinds are each read by the tests as a group with at most one button checked.
enum : int {
    kMono = 105, kUnpack = 106, kAskName = 107,
    kRate11025 = 111, kRate22050 = 112, kRate44100 = 113,
    kOriginal = 114, kWav8 = 115, kWav16 = 116, kAu = 117,
    kNormal = 118, kHigh = 119, kHighest = 120,
};

// Writes each pair as a number under kSettingsPath's output and file subkeys before the player
// starts, so the dialog opens on them. Names not given are left as the registry has them, and an
// empty group writes nothing.
void storeChoices(Group output, Group file)
{
    for (const auto& [name, value] : output)
        writeNumber(HKEY_LOCAL_MACHINE, std::string(kSettingsPath) + "\\output", name.c_str(), value);
    for (const auto& [name, value] : file)
        writeNumber(HKEY_LOCAL_MACHINE, std::string(kSettingsPath) + "\\file", name.c_str(), value);
}

// Reads every value of the subkey through number(). When readKey yields nothing the map is empty,
// so the comparisons below fail instead of crashing. A value beyond those expected also makes the
// map equality fail.
Group stored(const char* subkey)
{
    Group group;
    if (const auto values = readKey(HKEY_LOCAL_MACHINE, std::string(kSettingsPath) + "\\" + subkey))
        for (const auto& [name, value] : *values)
            group[name] = value.number();
    return group;
}

class OptionsDialog : public PlayerTest {
protected:
    // Opens the dialog through the main window's menu command and waits for a standard
    // dialog-class window titled Options in the player's process. Returns null after a non-fatal
    // failure when none appears, so each caller ASSERTs on the result.
    HWND open(PlayerProcess& player, HWND main)
    {
        postCommand(main, kMenuOptions);
        HWND dialog = nullptr;
        // The assignment inside the predicate keeps the last handle looked up; on a timeout dialog
        // stays null.
        waitUntil([&] { return (dialog = findTopWindow(player.id(), "#32770", "Options")) != nullptr; });
        EXPECT_TRUE(dialog) << "no Options dialog";
        if (dialog) {
            EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
            // Lets the dialog finish setting up its controls before they are read.
            settle(dialog);
        }
        return dialog;
    }

    static bool checked(HWND dialog, int id)
    {
        // Only BST_CHECKED counts, so an indeterminate button reads as unchecked.
        return SendMessageA(childById(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    static bool enabled(HWND dialog, int id) { return IsWindowEnabled(childById(dialog, id)) != FALSE; }
    static void click(HWND dialog, int id)
    {
        // BM_CLICK acts like a user's click, so the dialog's own handlers run; settle then lets
        // any enabling change land before the next query.
        SendMessageA(childById(dialog, id), BM_CLICK, 0, 0);
        settle(dialog);
    }

    // The ids among these that are checked.
    static std::vector<int> checkedOf(HWND dialog, std::initializer_list<int> ids)
    {
        // Keeps the order of ids, so comparing with a one-element vector checks both that exactly
        // one is checked and which one.
        std::vector<int> found;
        for (int id : ids)
            if (checked(dialog, id))
                found.push_back(id);
        return found;
    }

    // The file kinds and "Ask name" are enabled exactly while "Unpack to file" is ticked;
    // the rest always.
    static void expectEnabling(HWND dialog, bool unpacking)
    {
        for (int id : {kOriginal, kWav8, kWav16, kAu, kAskName})
            EXPECT_EQ(enabled(dialog, id), unpacking) << id;
        // The int{} casts give the braced list one element type, since the enumerators and
        // IDOK/IDCANCEL are of different types and the list could not be deduced otherwise.
        for (int id : {int{kMono}, int{kUnpack}, int{kRate11025}, int{kRate22050}, int{kRate44100}, int{kNormal},
                       int{kHigh}, int{kHighest}, IDOK, IDCANCEL})
            EXPECT_TRUE(enabled(dialog, id)) << id;
    }
};

TEST_F(OptionsDialog, ShowsTheStoredChoicesAndTheEnablingRule)
{
    // The stored values pick buttons by their place in each group: speed 1 is the second rate
    // (22050), Priority 2 the third (Highest), fileType 3 the fourth kind (Au).
    storeChoices({{"speed", 1}, {"Priority", 2}, {"downmixToMono", 1}},
                 {{"unpackToFile", 0}, {"fileType", 3}, {"askName", 1}});
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    const HWND dialog = open(player, main);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(checkedOf(dialog, {kRate11025, kRate22050, kRate44100}), std::vector<int>{kRate22050});
    EXPECT_EQ(checkedOf(dialog, {kNormal, kHigh, kHighest}), std::vector<int>{kHighest});
    EXPECT_EQ(checkedOf(dialog, {kOriginal, kWav8, kWav16, kAu}), std::vector<int>{kAu});
    EXPECT_TRUE(checked(dialog, kMono));
    EXPECT_FALSE(checked(dialog, kUnpack));
    EXPECT_TRUE(checked(dialog, kAskName));
    expectEnabling(dialog, false);
    saveImage(captureWindow(dialog), "options-unpack-off");

    // Ticking and unticking Unpack must flip the enabling both ways, leaving the greyed checks
    // untouched.
    click(dialog, kUnpack);
    expectEnabling(dialog, true);
    saveImage(captureWindow(dialog), "options-unpack-on");
    click(dialog, kUnpack);
    expectEnabling(dialog, false);
    EXPECT_TRUE(checked(dialog, kAu)); // greyed controls keep their checks
    EXPECT_TRUE(checked(dialog, kAskName));

    ASSERT_TRUE(pressAndWaitGone(dialog, IDCANCEL));
    closeAndExpectExit(player, main);
}

TEST_F(OptionsDialog, OkStoresEveryChoiceEvenGreyedOnes)
{
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    const HWND dialog = open(player, main);
    ASSERT_TRUE(dialog);
    // No choices are written by this test, so these are the dialog's defaults.
    EXPECT_EQ(checkedOf(dialog, {kRate11025, kRate22050, kRate44100}), std::vector<int>{kRate44100}); // defaults
    EXPECT_EQ(checkedOf(dialog, {kNormal, kHigh, kHighest}), std::vector<int>{kNormal});
    EXPECT_EQ(checkedOf(dialog, {kOriginal, kWav8, kWav16, kAu}), std::vector<int>{kOriginal});

    click(dialog, kUnpack);
    click(dialog, kAu);
    click(dialog, kAskName);
    // The clicks trace to the stored values: 11025 is rate 0 (speed 0), High is priority 1, Mono
    // goes to 1, Au is kind 3. askName is stored as 1 after one click from its default, and
    // Unpack, clicked twice, as 0.
    click(dialog, kUnpack); // greys the kind and "Ask name" again; they are stored anyway
    click(dialog, kRate11025);
    click(dialog, kHigh);
    click(dialog, kMono);
    ASSERT_TRUE(pressAndWaitGone(dialog, IDOK));
    closeAndExpectExit(player, main);

    EXPECT_EQ(stored("output"), (Group{{"speed", 0}, {"Priority", 1}, {"downmixToMono", 1}}));
    EXPECT_EQ(stored("file"), (Group{{"unpackToFile", 0}, {"fileType", 3}, {"askName", 1}}));
}

TEST_F(OptionsDialog, CancelChangesNothing)
{
    storeChoices({{"speed", 1}, {"Priority", 2}, {"downmixToMono", 0}},
                 {{"unpackToFile", 1}, {"fileType", 2}, {"askName", 0}});
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    HWND dialog = open(player, main);
    ASSERT_TRUE(dialog);
    // Every click changes a shown choice, so a Cancel that stored anything would show up in the
    // registry below.
    for (int id : {kRate11025, kNormal, kMono, kWav8, kAskName, kUnpack})
        click(dialog, id);
    ASSERT_TRUE(pressAndWaitGone(dialog, IDCANCEL));

    // Opened again, it shows the choices as they were.
    dialog = open(player, main);
    ASSERT_TRUE(dialog);
    // speed 1 and fileType 2 come back as the second rate (22050) and the third kind (Wav16).
    EXPECT_EQ(checkedOf(dialog, {kRate11025, kRate22050, kRate44100}), std::vector<int>{kRate22050});
    EXPECT_EQ(checkedOf(dialog, {kOriginal, kWav8, kWav16, kAu}), std::vector<int>{kWav16});
    EXPECT_TRUE(checked(dialog, kUnpack));
    ASSERT_TRUE(pressAndWaitGone(dialog, IDCANCEL));
    closeAndExpectExit(player, main);

    EXPECT_EQ(stored("output"), (Group{{"speed", 1}, {"Priority", 2}, {"downmixToMono", 0}}));
    EXPECT_EQ(stored("file"), (Group{{"unpackToFile", 1}, {"fileType", 2}, {"askName", 0}}));
}

TEST_F(OptionsDialog, StoredValueOutsideItsGroupChecksNothingAndSurvivesOk)
{
    // Values past the last button of each group: speed 7 and Priority 3 over groups of three,
    // fileType 200 over four kinds.
    storeChoices({{"speed", 7}, {"Priority", 3}}, {{"fileType", 200}});
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    const HWND dialog = open(player, main);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(checkedOf(dialog, {kRate11025, kRate22050, kRate44100}).empty());
    EXPECT_TRUE(checkedOf(dialog, {kNormal, kHigh, kHighest}).empty());
    EXPECT_TRUE(checkedOf(dialog, {kOriginal, kWav8, kWav16, kAu, kMono, kUnpack, kAskName}).empty());
    click(dialog, kHighest);
    ASSERT_TRUE(pressAndWaitGone(dialog, IDOK));
    closeAndExpectExit(player, main);

    // operator[] inserts 0 for a missing name, so a value dropped by OK would read as 0. Speed and
    // fileType keep their out-of-range values because no button in those groups was chosen, while
    // clicking Highest stores Priority 2.
    EXPECT_EQ(stored("output")["speed"], 7u);
    EXPECT_EQ(stored("output")["Priority"], 2u);
    EXPECT_EQ(stored("file")["fileType"], 200u);
}

// No decoding runs while the choices change: the run under way has ended by the time the
// dialog is up.
TEST_F(OptionsDialog, OpeningStopsThePlayer)
{
    PlayerProcess player(fixtures().hundredFrames + " /p");
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    const HWND play = childById(main, kPlayButton);
    // The play button reading Stop within 5000 ms shows that a run is under way before the dialog
    // is opened.
    ASSERT_TRUE(waitUntil([&] { return windowText(play) == "Stop"; }, 5000));
    const HWND dialog = open(player, main);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(waitUntil([&] { return windowText(play) == "Play"; }, 2000)) << "still playing";
    ASSERT_TRUE(pressAndWaitGone(dialog, IDCANCEL));
    EXPECT_EQ(windowText(play), "Play");
    EXPECT_TRUE(playButtonEnabled(main));
    closeAndExpectExit(player, main);
}

} // namespace
} // namespace zarrow::gui
