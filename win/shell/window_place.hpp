#pragma once
// Whether a stored window place can still be shown.

#include <windows.h>

namespace zarrow::win {

// A place stored while on a monitor since removed, or while minimised, lies on no screen: a
// window opened there could not be reached.
inline bool onSomeScreen(int x, int y, int width, int height)
{
    const RECT place{x, y, x + width, y + height};
    return MonitorFromRect(&place, MONITOR_DEFAULTTONULL) != nullptr;
}

} // namespace zarrow::win
