#pragma once
// The Help menu's three boxes: "About", "Contact info" and "Known bugs".

#include <windows.h>

namespace zarrow::win {

void showAboutBox(HWND owner);
void showContactBox(HWND owner);
void showBugsBox(HWND owner);

} // namespace zarrow::win
