#pragma once
// Where the program's own file is.

#include <string>

namespace zarrow::win {

// The full path of the running program's file, as the system loaded it: a program started
// by a bare or relative name still registers a command that works from anywhere and keeps
// its playlist file beside itself.
const std::string& programPath();

} // namespace zarrow::win
