#pragma once
// Files dropped on a window (WM_DROPFILES): their names in UTF-8, sorted into Zarrow files and
// the rest, and where they were dropped.

#include <windows.h>

#include <string>
#include <vector>

namespace zarrow::win {

struct DroppedFiles {
    std::vector<std::string> zarrow;  // ".zr" files, in the order dropped
    std::vector<std::string> refused; // anything else: other files, folders
    POINT point{};                    // in the client area of the window dropped on
};

// Reads the drop and ends it (the drop's memory is freed).
DroppedFiles takeDroppedFiles(HDROP drop);

// One box naming every refused name; nothing when there is none.
void reportRefusedDrops(const std::vector<std::string>& refused);

} // namespace zarrow::win
