#pragma once
// What the player thread runs instead of playing when the options say "Unpack to file".
// Implemented by the unpack run (win/unpack/); until it is built, by unpack_link_pending.cpp.

#include <windows.h>

namespace zarrow::win {

// Writes the prepared run to the output file named by streamInfo.sourceName, with its
// progress dialog, until the end, a stop request or a write failure.
void unpackToFileRun(HWND mainWindow);

} // namespace zarrow::win
