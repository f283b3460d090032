#pragma once
// The "Edit/Insert item" dialog: a file name with a Browse button, and a comment. It edits two
// buffers that keep their text from one dialog to the next, so Insert offers the last values
// edited or inserted.

#include <windows.h>

#include "core/playlist/playlist_entry.hpp"

namespace zarrow::win {

// The dialog's buffers: filled by the caller before, read by the caller after the dialog.
extern PlaylistField editFileName;
extern PlaylistField editComment;

// Runs the modal dialog over owner. True on Ok (the buffers then hold the edits, at most 255
// characters each); false on Cancel (the buffers are unchanged).
bool runEditItemDialog(HWND owner);

} // namespace zarrow::win
