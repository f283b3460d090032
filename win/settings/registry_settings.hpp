#pragma once
// The settings record of this run and its place in the registry.

#include "core/settings/player_settings.hpp"

namespace zarrow::win {

// Loaded once before any window exists, saved once after the message loop.
extern PlayerSettings playerSettings;

// Registers the ".zr" file type, then fills playerSettings from the settings key
// (HKEY_LOCAL_MACHINE\SOFTWARE\Morvane\DUruzo), writing the defaults into subkeys made now.
void loadSettings();

// Writes every value of playerSettings to the settings key.
void saveSettings();

} // namespace zarrow::win
