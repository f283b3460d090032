#pragma once
// Registration of the ".zr" document type with the shell.

#include <string_view>

namespace zarrow::win {

// Rewrites the ".zr" type under HKEY_CLASSES_ROOT for the program at programPath: the type
// name, its icon and the "open" and "play" commands. Failures (no right to write there) are
// silent: the program runs on unregistered.
void registerFileType(std::string_view programPath);

} // namespace zarrow::win
