#pragma once
// The settings record of this run and its place in the registry.

#include "core/settings/player_settings.hpp"

namespace zarrow::win {

// Registers the ".zr" file type, then reads the settings from the settings key
// (HKEY_LOCAL_MACHINE\SOFTWARE\Morvane\DUruzo), writing the defaults into subkeys made now.
// Read once before any window exists, saved once after the message loop.
PlayerSettings loadSettings();

// Writes every value of settings to the settings key.
void saveSettings(const PlayerSettings& settings);

} // namespace zarrow::win
