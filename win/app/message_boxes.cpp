/*
 * Shows two ownerless exclamation boxes, brought to the foreground. showSystemError reads
 * GetLastError as the argument to snprintf, before the box can change it.
 */
#include "win/app/message_boxes.hpp"

#include <windows.h>

#include <cstdio>

namespace zarrow::win {

void showPlayerMessage(const char* text)
{
    MessageBoxA(nullptr, text, "ZR player", MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

bool showSystemError(const void* obtained)
{
    if (obtained)
        return false;
    char text[256];
    // Text longer than 255 characters is cut by snprintf.
    std::snprintf(text, sizeof text, "System error : %lu", GetLastError());
    MessageBoxA(nullptr, text, "System Error", MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    return true;
}

} // namespace zarrow::win
