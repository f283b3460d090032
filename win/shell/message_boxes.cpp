/*
 * Builds caption and text pairs for player messages and system errors and shows them as ownerless
 * exclamation boxes; showSystemError turns a null result into a box with the last error code.
 */
#include "win/shell/message_boxes.hpp"

namespace zarrow::win {

BoxText playerMessage(std::string text) { return {"ZR player", std::move(text)}; }

BoxText systemErrorMessage(DWORD code) { return {"System Error", "System error : " + std::to_string(code)}; }

void showBox(const BoxText& box)
{
    MessageBoxA(nullptr, box.text.c_str(), box.caption.c_str(), MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

void showPlayerMessage(const char* text) { showBox(playerMessage(text)); }

bool showSystemError(const void* obtained)
{
    if (obtained)
        return false;
    showBox(systemErrorMessage(GetLastError()));
    return true;
}

} // namespace zarrow::win
