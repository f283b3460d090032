#include "cli/json_text.hpp"

#include <cstdio>

#include "cli/utf8_character.hpp"

namespace zr {

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    while (!text.empty()) {
        const Utf8Character character = firstUtf8Character(text);
        const char32_t c = character.codePoint;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (character.length > 0 && ((c >= 0x20 && c < 0x7F) || c >= 0xA0)) {
            out += text.substr(0, character.length);
        } else {
            // A control character; or a byte that is no UTF-8, read as the character of that
            // number, as names stored in 8-bit code pages mostly are.
            const bool isCharacter = character.length > 0;
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X",
                          isCharacter ? static_cast<unsigned>(c) : static_cast<unsigned char>(text[0]));
            out += escape;
            text.remove_prefix(isCharacter ? character.length : 1);
            continue;
        }
        text.remove_prefix(character.length);
    }
    return out + '"';
}

} // namespace zr
