#pragma once
// The program's error boxes. None has an owner, so they show whichever window raises them.
// They are shown on the window thread only; another thread composes a BoxText and hands it over.

#include <windows.h>

#include <string>

namespace zarrow::win {

// A box's caption and text, composed where a failure happens and shown on the window thread.
struct BoxText {
    std::string caption;
    std::string text;
};

// "ZR player" with the text.
BoxText playerMessage(std::string text);
// "System Error" with "System error : <code>".
BoxText systemErrorMessage(DWORD code);

// Shows the box (an exclamation mark, brought to the front) and returns once it is closed.
void showBox(const BoxText& box);

// The text in a box captioned "ZR player".
void showPlayerMessage(const char* text);

// For a pointer or handle just obtained: false when it is valid; when it is null, shows
// "System error : <GetLastError()>" captioned "System Error" and returns true, and the
// caller gives up.
bool showSystemError(const void* obtained);

} // namespace zarrow::win
