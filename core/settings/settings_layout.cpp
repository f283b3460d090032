/*
 * Maps each PlayerSettings field to a named registry value, grouped by subkey. SettingValue points
 * at one field, byte-wide or 32-bit, and converts between it and the stored number. settingGroups
 * builds the groups over a given record, so they are valid only while that record lives.
 */
#include "core/settings/settings_layout.hpp"

namespace zarrow {

uint32_t SettingValue::stored() const
{
    // A byte of 200 is stored as 200, a 32-bit -1 as 0xFFFFFFFF.
    return byte_ ? uint32_t{*byte_} : static_cast<uint32_t>(*word_);
}

void SettingValue::load(uint32_t value) const
{
    if (byte_)
        *byte_ = static_cast<uint8_t>(value & 0xFF);
    else
        *word_ = static_cast<int32_t>(value);
}

std::vector<SettingGroup> settingGroups(PlayerSettings& s)
{
    SettingGroup equalizer{"equalizer", {}};
    // Band value names are the indexes as text, "0" to "10".
    for (size_t band = 0; band < s.equalizer.bands.size(); ++band)
        equalizer.values.emplace_back(std::to_string(band), s.equalizer.bands[band]);
    equalizer.values.emplace_back("show", s.equalizer.show);
    equalizer.values.emplace_back("X", s.equalizer.x);
    equalizer.values.emplace_back("Y", s.equalizer.y);

    std::vector<SettingGroup> groups;
    groups.push_back(std::move(equalizer));
    groups.push_back({"playlist",
                      {{"show", s.playlist.show},
                       {"X", s.playlist.x},
                       {"Y", s.playlist.y},
                       {"infiniteLoop", s.playlist.infiniteLoop},
                       {"RandomPlay", s.playlist.randomPlay},
                       {"SelectedOnly", s.playlist.selectedOnly}}});
    groups.push_back({"output",
                      {{"speed", s.output.speed},
                       {"Priority", s.output.priority},
                       {"downmixToMono", s.output.downmixToMono}}});
    groups.push_back({"file",
                      {{"unpackToFile", s.file.unpackToFile},
                       {"fileType", s.file.fileType},
                       {"askName", s.file.askName}}});
    groups.push_back({"main", {{"X", s.main.x}, {"Y", s.main.y}}});
    return groups;
}

} // namespace zarrow
