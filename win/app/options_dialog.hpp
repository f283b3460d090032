#pragma once
// The Options dialog: output rate, mono, thread priority, and unpacking to a file.

#include <windows.h>

#include "core/settings/player_settings.hpp"

namespace zarrow::win {

// Runs the modal dialog. OK stores the choices in settings; Cancel changes nothing.
void runOptionsDialog(HWND owner, PlayerSettings& settings);

} // namespace zarrow::win
