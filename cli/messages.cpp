#include "cli/messages.hpp"

#include <cstdio>

namespace zr {

std::string cantOpenFile(std::string_view path)
{
    return "Can't open file " + std::string(path) + ", check the name and path";
}

std::string headerFailure(zarrow::HeaderResult result)
{
    std::string text = zarrow::headerMessage(result);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string printable(std::string_view text)
{
    // A backslash starts an escape, so one in the text is escaped too; but not on Windows,
    // where it separates the folders of every name shown.
#ifdef _WIN32
    constexpr bool kEscapeBackslash = false;
#else
    constexpr bool kEscapeBackslash = true;
#endif
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && (c != '\\' || !kEscapeBackslash)) {
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", u);
            out += escape;
        }
    }
    return out;
}

} // namespace zr
