#pragma once
// Loading and saving PlayerSettings through a key-value store laid out as the registry is.

#include <cstdint>
#include <optional>

#include "core/settings/player_settings.hpp"

namespace zarrow {

// The settings key as the load and save steps see it: subkeys opened one at a time, each
// holding named 32-bit values. The Windows program implements it over the registry; tests
// implement it in memory.
class SettingsStore {
public:
    enum class Subkey {
        Created,     // did not exist and was made now
        Existing,    // was there already
        Unavailable, // could not be opened or made
    };

    virtual ~SettingsStore() = default;
    virtual Subkey openSubkey(const char* name) = 0;
    // Nothing when the value is missing or is not a 4-byte number.
    virtual std::optional<uint32_t> readValue(const char* name) = 0;
    virtual void writeValue(const char* name, uint32_t value) = 0;
    virtual void closeSubkey() = 0;
};

// Fills settings group by group. A subkey made now receives every default of its group; a
// subkey that existed gives its stored values, and a value missing there keeps its default in
// memory without being written (the next save writes it). An unavailable subkey leaves its
// group at the defaults.
void loadSettings(SettingsStore& store, PlayerSettings& settings);

// Writes every value of every group.
void saveSettings(SettingsStore& store, const PlayerSettings& settings);

} // namespace zarrow
