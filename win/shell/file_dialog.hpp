#pragma once
// The one open/save file dialog of the program: the Open command, the output name of an
// unpack run ("Ask name") and the playlist's Browse button.

#include <windows.h>

namespace zarrow::win {

// Path and title buffers, terminator included: a path of MAX_PATH UTF-16 units takes at most
// three bytes a unit in UTF-8, the program's code page.
inline constexpr int kFileNameSize = 1024;

// Mode bits.
inline constexpr int kDialogPrefilled = 1; // start with the path buffer's text in the name field
inline constexpr int kDialogSave = 2;      // a save dialog instead of an open dialog

// "Zarrow files (*.zr)" and "All Files (*.*)".
extern const char* const kZarrowFileFilter;

// Shows the dialog owned by owner. Returns true when a name was chosen: it is in path (and
// the name without its folder in fileTitle, when one is given; both hold kFileNameSize).
// Returns false on Cancel, and also when the dialog fails, after telling the user
// "GetOpenFileName returned Error #<code>" in a box captioned "WARNING". Either way the
// owner is repainted.
bool showFileDialog(HWND owner, const char* title, const char* filter, char* path, char* fileTitle, DWORD flags,
                    int mode);

} // namespace zarrow::win
