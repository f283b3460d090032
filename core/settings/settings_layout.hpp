#pragma once
// How PlayerSettings is laid out in the registry: five subkeys under the settings key, each
// holding its group's values as 32-bit numbers, in a fixed order used for loading and saving.

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings/player_settings.hpp"

namespace zarrow {

// One registry value and the record field it mirrors. Byte-wide fields are stored
// zero-extended and read back from the low byte of the stored value.
class SettingValue {
public:
    SettingValue(std::string name, uint8_t& field) : name_(std::move(name)), byte_(&field) {}
    SettingValue(std::string name, int32_t& field) : name_(std::move(name)), word_(&field) {}

    const std::string& name() const { return name_; }
    bool byteWide() const { return byte_ != nullptr; }
    uint32_t stored() const;        // the value as written to the registry
    void load(uint32_t value) const; // the field from a value read from the registry

private:
    std::string name_;
    uint8_t* byte_ = nullptr;
    int32_t* word_ = nullptr;
};

struct SettingGroup {
    std::string subkey;
    std::vector<SettingValue> values;
};

// The groups and values of this record, in registry order: "equalizer" (bands "0".."10",
// "show", "X", "Y"), "playlist", "output", "file", "main".
std::vector<SettingGroup> settingGroups(PlayerSettings& settings);

// The settings key, under the local machine's hive (or the user's, where the machine's
// cannot be written).
inline constexpr const char* kSettingsKeyPath = "SOFTWARE\\Morvane\\DUruzo";

} // namespace zarrow
