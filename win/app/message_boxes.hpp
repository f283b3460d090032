#pragma once
// The program's two error boxes. Neither has an owner, so they show whichever window or
// thread raises them.

namespace zarrow::win {

// The text in a box captioned "ZR player".
void showPlayerMessage(const char* text);

// For a pointer or handle just obtained: false when it is valid; when it is null, shows
// "System error : <GetLastError()>" captioned "System Error" and returns true, and the
// caller gives up.
bool showSystemError(const void* obtained);

} // namespace zarrow::win
