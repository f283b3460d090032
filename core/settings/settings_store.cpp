/*
 * Loads and saves PlayerSettings by walking settingGroups over a record and moving each value
 * through the store, with one subkey open at a time.
 */
#include "core/settings/settings_store.hpp"

#include "core/settings/settings_layout.hpp"

namespace zarrow {

void loadSettings(SettingsStore& store, PlayerSettings& settings)
{
    // Resets to defaults first, because values missing from the store are left untouched.
    settings = PlayerSettings{};
    for (const SettingGroup& group : settingGroups(settings)) {
        const SettingsStore::Subkey subkey = store.openSubkey(group.subkey.c_str());
        if (subkey == SettingsStore::Subkey::Unavailable)
            continue;
        for (const SettingValue& value : group.values) {
            // A newly made subkey is filled with the defaults just set, so the next load reads
            // them back.
            if (subkey == SettingsStore::Subkey::Created)
                store.writeValue(value.name().c_str(), value.stored());
            else if (const auto read = store.readValue(value.name().c_str()))
                value.load(*read);
        }
        store.closeSubkey();
    }
}

void saveSettings(SettingsStore& store, const PlayerSettings& settings)
{
    // settingGroups needs a record it can point into, so it is given a copy of the const settings;
    // values are only read from it.
    PlayerSettings copy = settings;
    for (const SettingGroup& group : settingGroups(copy)) {
        if (store.openSubkey(group.subkey.c_str()) == SettingsStore::Subkey::Unavailable)
            continue;
        for (const SettingValue& value : group.values)
            store.writeValue(value.name().c_str(), value.stored());
        store.closeSubkey();
    }
}

} // namespace zarrow
