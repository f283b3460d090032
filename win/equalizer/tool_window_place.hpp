#pragma once
// Where a tool window opens: its stored place, unless that lies on no screen (a monitor since
// removed, a place stored while minimised), where the window could not be reached; then its
// default place.

#include <windows.h>

namespace zarrow::win {

inline POINT toolWindowPlace(int x, int y, int width, int height, POINT defaultPlace)
{
    const RECT place{x, y, x + width, y + height};
    return MonitorFromRect(&place, MONITOR_DEFAULTTONULL) ? POINT{x, y} : defaultPlace;
}

} // namespace zarrow::win
