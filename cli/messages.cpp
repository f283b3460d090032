#include "cli/messages.hpp"

#include <algorithm>
#include <cstdio>

#include "cli/utf8_character.hpp"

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

namespace {

// Characters a terminal shows as themselves. Controls (C0, DEL, C1) can send it commands, and
// the marks that turn the direction of text can make a name read as another.
bool shownAsItself(char32_t c)
{
    return (c >= 0x20 && c < 0x7F) ||
           (c >= 0xA0 && c != 0x200E && c != 0x200F && !(c >= 0x2028 && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069));
}

} // namespace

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
    while (!text.empty()) {
        const Utf8Character character = firstUtf8Character(text);
        if (character.length > 0 && shownAsItself(character.codePoint) &&
            (character.codePoint != '\\' || !kEscapeBackslash)) {
            out += text.substr(0, character.length);
            text.remove_prefix(character.length);
            continue;
        }
        // Every byte of a character not shown, or a byte that is no UTF-8.
        for (size_t i = 0; i < std::max<size_t>(1, character.length); ++i) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += escape;
        }
        text.remove_prefix(std::max<size_t>(1, character.length));
    }
    return out;
}

} // namespace zr
