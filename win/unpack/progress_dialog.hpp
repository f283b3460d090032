#pragma once
// The "Unpacking to file" dialog: a line of text, a progress bar and Cancel. It runs on a
// thread of its own at idle priority, so that it stays responsive while the player thread
// decodes; the main window is disabled while it is up.

#include <windows.h>

#include <cstdint>
#include <string>

namespace zarrow::win {

// Opens the dialog over owner with the text (cut to 255 characters) and a bar whose range is
// total cut down to 512 steps or less, and returns once the bar exists. Cancel asks the player
// to stop (stopRequest).
void startProgressDialog(int64_t total, HWND owner, const std::string& text);

// Moves the bar to position (of the total). Nothing happens when the dialog is not up.
void setProgress(int64_t position);

// Closes the dialog as Cancel would, and returns once its thread has ended.
void closeProgressDialog();

} // namespace zarrow::win
