/*
 * Turns a Windows error code into the system's message text, trimmed of trailing line ends and
 * spaces, with a numbered fallback when the system has none.
 */
#include "win/shell/system_text.hpp"

namespace zarrow::win {

std::string systemText(DWORD error)
{
    char text[256] = "";
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    // A failed lookup returns length 0, leaving message empty.
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message.empty() ? "system error " + std::to_string(error) : message;
}

} // namespace zarrow::win
