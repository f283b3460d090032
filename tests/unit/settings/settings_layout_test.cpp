/*
 * Pins the view that settingGroups gives of a PlayerSettings. It fixes the order of subkeys and
 * value names, each value's width and its first-run default, which field each value loads into,
 * and how byte-wide values cut on load and widen on store. kDefaults lists all 28 values in
 * writing order. The tests walk the groups in the same nested order, so a value that is moved,
 * added or dropped makes them fail.
 */
#include <gtest/gtest.h>

#include "core/settings/settings_layout.hpp"

namespace zarrow {
namespace {

// One row per setting value: the subkey it lives under, its value name, and whether it is held in
// a single byte.
struct ExpectedValue {
    const char* subkey;
    const char* name;
    bool byteWide;
    uint32_t stored; // the default as written to the registry
};

// Every value of a first run, in the order they are written.
const ExpectedValue kDefaults[] = {
    {"equalizer", "0", true, 26}, {"equalizer", "1", true, 26}, {"equalizer", "2", true, 26},
    {"equalizer", "3", true, 26}, {"equalizer", "4", true, 26}, {"equalizer", "5", true, 26},
    {"equalizer", "6", true, 26}, {"equalizer", "7", true, 26}, {"equalizer", "8", true, 26},
    {"equalizer", "9", true, 26}, {"equalizer", "10", true, 26},
    {"equalizer", "show", false, 1}, {"equalizer", "X", false, 200}, {"equalizer", "Y", false, 100},
    {"playlist", "show", false, 1}, {"playlist", "X", false, 50}, {"playlist", "Y", false, 170},
    {"playlist", "infiniteLoop", false, 0}, {"playlist", "RandomPlay", false, 0},
    {"playlist", "SelectedOnly", false, 0},
    {"output", "speed", true, 2}, {"output", "Priority", true, 0}, {"output", "downmixToMono", true, 0},
    {"file", "unpackToFile", true, 0}, {"file", "fileType", true, 0}, {"file", "askName", true, 0},
    {"main", "X", false, 0x80000000u}, {"main", "Y", false, 0},
};

TEST(SettingsLayout, NamesOrderWidthsAndDefaults)
{
    PlayerSettings settings;
    size_t at = 0;
    for (const SettingGroup& group : settingGroups(settings)) {
        for (const SettingValue& value : group.values) {
            // ASSERT stops the test before it indexes past kDefaults when the layout has more
            // values than the table; the check after the loop catches a layout with fewer.
            ASSERT_LT(at, std::size(kDefaults));
            const ExpectedValue& expected = kDefaults[at++];
            // Names the failing value in the output, for example "equalizer\show".
            SCOPED_TRACE(group.subkey + "\\" + value.name());
            EXPECT_EQ(group.subkey, expected.subkey);
            EXPECT_EQ(value.name(), expected.name);
            EXPECT_EQ(value.byteWide(), expected.byteWide);
            EXPECT_EQ(value.stored(), expected.stored);
        }
    }
    EXPECT_EQ(at, std::size(kDefaults));
}

TEST(SettingsLayout, EachValueReachesItsOwnField)
{
    PlayerSettings settings;
    // Loading 1, 2, 3 … in walk order gives each value a distinct number. A value wired to the
    // wrong field, or two values sharing one field, then shows up as a mismatch; for example, the
    // twelfth value, equalizer "show", must leave 12.
    uint32_t next = 1;
    for (const SettingGroup& group : settingGroups(settings))
        for (const SettingValue& value : group.values)
            value.load(next++);

    // The eleven bands are the first eleven values, so band i holds i + 1.
    for (uint8_t band = 0; band < 11; ++band)
        EXPECT_EQ(settings.equalizer.bands[band], band + 1);
    EXPECT_EQ(settings.equalizer.show, 12);
    EXPECT_EQ(settings.equalizer.x, 13);
    EXPECT_EQ(settings.equalizer.y, 14);
    EXPECT_EQ(settings.playlist.show, 15);
    EXPECT_EQ(settings.playlist.x, 16);
    EXPECT_EQ(settings.playlist.y, 17);
    EXPECT_EQ(settings.playlist.infiniteLoop, 18);
    EXPECT_EQ(settings.playlist.randomPlay, 19);
    EXPECT_EQ(settings.playlist.selectedOnly, 20);
    EXPECT_EQ(settings.output.speed, 21);
    EXPECT_EQ(settings.output.priority, 22);
    EXPECT_EQ(settings.output.downmixToMono, 23);
    EXPECT_EQ(settings.file.unpackToFile, 24);
    EXPECT_EQ(settings.file.fileType, 25);
    EXPECT_EQ(settings.file.askName, 26);
    EXPECT_EQ(settings.main.x, 27);
    EXPECT_EQ(settings.main.y, 28);
}

TEST(SettingsLayout, ByteFieldsTakeTheLowByteAndStoreZeroExtended)
{
    PlayerSettings settings;
    const std::vector<SettingGroup> groups = settingGroups(settings);
    // groups[0] is equalizer and groups[4] is main, following the subkey order in kDefaults.
    const SettingValue& band0 = groups[0].values[0];
    const SettingValue& mainX = groups[4].values[0];

    // 300 is 0x12C, and only its low byte 0x2C is kept.
    band0.load(300); // a band stored as 300 holds 44
    EXPECT_EQ(settings.equalizer.bands[0], 44);
    // Only the low byte 0x80 survives, and stored() gives it back as 0x80 rather than 0xFFFFFF80.
    band0.load(0xFFFFFF80u);
    EXPECT_EQ(settings.equalizer.bands[0], 0x80);
    EXPECT_EQ(band0.stored(), 0x80u); // not sign-extended

    // Main X is a full 32-bit signed value: 0xFFFFFFF6 reads as -10 and is stored back unchanged.
    mainX.load(0xFFFFFFF6u);
    EXPECT_EQ(settings.main.x, -10);
    EXPECT_EQ(mainX.stored(), 0xFFFFFFF6u);
}

} // namespace
} // namespace zarrow
