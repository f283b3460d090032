/*
 * Runs loadSettings and saveSettings against MemoryStore. MemoryStore is an in-memory
 * SettingsStore that keeps its subkeys as maps, can refuse named subkeys, and logs each write as
 * "subkey\name=value". Results are compared through allValues, which renders a record through
 * settingGroups in layout order, so the order of the writes is checked as well. The cases are a
 * first run, existing subkeys with a missing value, subkeys that cannot be opened, and a save
 * followed by a load.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/settings/settings_layout.hpp"
#include "core/settings/settings_store.hpp"

namespace zarrow {
namespace {

// An in-memory settings key that logs every write.
class MemoryStore : public SettingsStore {
public:
    // Subkey name to value name to stored 32-bit value; tests seed it to stand for settings left
    // by an earlier run.
    std::map<std::string, std::map<std::string, uint32_t>> subkeys;
    // Subkey names for which openSubkey reports Unavailable and opens nothing.
    std::set<std::string> unavailable;
    std::vector<std::string> writes; // "subkey\name=value", in order

    Subkey openSubkey(const char* name) override
    {
        // At most one subkey may be open at a time, so code under test must call closeSubkey
        // before opening the next one.
        EXPECT_TRUE(open_.empty()) << "subkey " << open_ << " still open";
        if (unavailable.count(name))
            return Subkey::Unavailable;
        open_ = name;
        // try_emplace adds an empty map only when the name is new, so the first open of a name
        // reports Created and later opens report Existing.
        return subkeys.try_emplace(name).second ? Subkey::Created : Subkey::Existing;
    }
    std::optional<uint32_t> readValue(const char* name) override
    {
        // at() rather than [], so reading from a subkey that was never created throws instead of
        // adding one.
        const auto& values = subkeys.at(open_);
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional<uint32_t>(found->second);
    }
    void writeValue(const char* name, uint32_t value) override
    {
        subkeys.at(open_)[name] = value;
        writes.push_back(open_ + "\\" + name + "=" + std::to_string(value));
    }
    void closeSubkey() override { open_.clear(); }

private:
    std::string open_;
};

std::vector<std::string> allValues(const PlayerSettings& settings)
{
    // settingGroups is walked over a local copy, so a const record can be rendered.
    PlayerSettings copy = settings;
    std::vector<std::string> lines;
    for (const SettingGroup& group : settingGroups(copy))
        for (const SettingValue& value : group.values)
            lines.push_back(group.subkey + "\\" + value.name() + "=" + std::to_string(value.stored()));
    return lines;
}

// Two records match when each value's stored form matches, value by value in layout order.
bool sameSettings(const PlayerSettings& a, const PlayerSettings& b) { return allValues(a) == allValues(b); }

TEST(SettingsStore, FirstRunWritesEveryDefaultInOrder)
{
    MemoryStore store;
    PlayerSettings settings;
    settings.output.speed = 0; // whatever the record held before is replaced
    loadSettings(store, settings);

    EXPECT_TRUE(sameSettings(settings, PlayerSettings{}));
    // Matching the rendering of a default record shows that every value was written once, in
    // layout order.
    EXPECT_EQ(store.writes, allValues(PlayerSettings{}));
    // One subkey each for equalizer, playlist, output, file and main.
    EXPECT_EQ(store.subkeys.size(), 5u);
}

TEST(SettingsStore, ExistingSubkeyKeepsItsValuesAndGetsTheMissingOneAtSave)
{
    MemoryStore store;
    // playlist and file are absent, so only those two are created, and written, during load.
    store.subkeys["output"] = {{"speed", 1}, {"downmixToMono", 1}}; // no "Priority"
    store.subkeys["main"] = {{"X", 0xFFFFFFF6u}, {"Y", 33}};
    store.subkeys["equalizer"] = {{"0", 300}, {"10", 3}, {"show", 0}};

    PlayerSettings settings;
    loadSettings(store, settings);
    EXPECT_EQ(settings.output.speed, 1);
    EXPECT_EQ(settings.output.priority, 0);
    EXPECT_EQ(settings.output.downmixToMono, 1);
    EXPECT_EQ(settings.main.x, -10);
    EXPECT_EQ(settings.main.y, 33);
    EXPECT_EQ(settings.equalizer.bands[0], 44); // low byte of 300
    EXPECT_EQ(settings.equalizer.bands[1], 26); // missing: default
    EXPECT_EQ(settings.equalizer.bands[10], 3);
    EXPECT_EQ(settings.equalizer.show, 0);

    // Only the new subkeys were written at load: nothing in output, main or equalizer.
    for (const std::string& write : store.writes)
        EXPECT_TRUE(write.rfind("playlist\\", 0) == 0 || write.rfind("file\\", 0) == 0) << write;
    // A value missing from an existing subkey is not added at load.
    EXPECT_EQ(store.subkeys["output"].count("Priority"), 0u);

    store.writes.clear();
    // Save writes every value, including the one that was missing, in layout order.
    saveSettings(store, settings);
    EXPECT_EQ(store.writes, allValues(settings));
    EXPECT_EQ(store.subkeys["output"].at("Priority"), 0u);
    // The band stored as 300 comes back as its low byte, 44.
    EXPECT_EQ(store.subkeys["equalizer"].at("0"), 44u);
}

TEST(SettingsStore, UnavailableSubkeyKeepsDefaultsAndIsNotWritten)
{
    MemoryStore store;
    store.subkeys["file"] = {{"fileType", 3}};
    // "file" exists but cannot be opened; "main" neither exists nor can be created.
    store.unavailable = {"file", "main"};
    PlayerSettings settings;
    settings.file.fileType = 2;
    settings.main.x = 5;
    loadSettings(store, settings);
    // The stored 3 is never read, and the 2 set before load is replaced by the default 0.
    EXPECT_EQ(settings.file.fileType, 0);
    EXPECT_EQ(settings.main.x, kUseDefaultPosition);

    settings.file.fileType = 1;
    saveSettings(store, settings);
    // Save skips the unavailable subkey, so the 3 from before stays and the 1 is not written.
    EXPECT_EQ(store.subkeys["file"].at("fileType"), 3u);
    EXPECT_EQ(store.subkeys.count("main"), 0u);
}

TEST(SettingsStore, SaveThenLoadGivesTheSameRecord)
{
    PlayerSettings changed;
    // Values away from the defaults, including a band of 255 and negative positions, so a field
    // that is cut or sign-mixed would show up.
    changed.equalizer.bands = {0, 29, 1, 2, 3, 4, 5, 6, 7, 8, 255};
    changed.playlist = {0, -300, 2000, 1, 1, 1};
    changed.output = {0, 2, 1};
    changed.file = {1, 3, 1};
    changed.main = {-32000, -32000};

    MemoryStore store;
    // Saving to an empty store creates every subkey, so the load that follows reads all values
    // back.
    saveSettings(store, changed);
    PlayerSettings loaded;
    loadSettings(store, loaded);
    EXPECT_TRUE(sameSettings(loaded, changed));
}

} // namespace
} // namespace zarrow
