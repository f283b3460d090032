#pragma once
// The system's own description of an error code, for messages that say why a file failed.

#include <windows.h>

#include <string>

namespace zarrow::win {

// The text for a GetLastError code without its line end; "system error N" when there is none.
std::string systemText(DWORD error);

} // namespace zarrow::win
