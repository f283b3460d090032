#pragma once
// The keys the message loop handles before any window does: TAB and Shift+TAB move between
// the controls of the program's windows, and the main window's keys ("MAINKEYS" in the
// resources) become its commands.

#include <windows.h>

namespace zarrow::win {

class ProgramKeys {
public:
    ProgramKeys();

    // True when the message was a key handled here; it then goes no further.
    bool handle(MSG& message, HWND mainWindow) const;

private:
    HACCEL mainKeys_;
};

} // namespace zarrow::win
