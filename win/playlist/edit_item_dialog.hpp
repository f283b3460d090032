#pragma once
// The "Edit/Insert item" dialog: a file name with a Browse button, and a comment.

#include <windows.h>

#include <string>

#include "core/playlist/playlist_entry.hpp"

namespace zarrow::win {

// Runs the modal dialog over owner, starting from fileName and comment. True on Ok (the two
// then hold the edits, at most 255 bytes of UTF-8 each: Ok on a longer text says so and keeps
// the dialog up); false on Cancel (they are unchanged).
bool runEditItemDialog(HWND owner, PlaylistField& fileName, PlaylistField& comment);

// The message for a file name or comment ("what") too long for a play list entry.
std::string tooLongForPlaylist(const std::string& text, const char* what);

} // namespace zarrow::win
