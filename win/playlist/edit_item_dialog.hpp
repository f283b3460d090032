#pragma once
// The "Edit/Insert item" dialog: a file name with a Browse button, and a comment.

#include <windows.h>

#include "core/playlist/playlist_entry.hpp"

namespace zarrow::win {

// Runs the modal dialog over owner, starting from fileName and comment. True on Ok (the two
// then hold the edits, at most 255 characters each); false on Cancel (they are unchanged).
bool runEditItemDialog(HWND owner, PlaylistField& fileName, PlaylistField& comment);

} // namespace zarrow::win
