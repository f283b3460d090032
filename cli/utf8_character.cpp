/*
 * Decodes one UTF-8 character: the lead byte gives the length and its own value bits, and each
 * continuation byte adds six more.
 */
#include "cli/utf8_character.hpp"

namespace zr {

Utf8Character firstUtf8Character(std::string_view text)
{
    if (text.empty())
        return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {1, lead};
    size_t length = 0;
    char32_t least = 0; // the least value that needs this many bytes
    char32_t value = 0;
    // For "é" (C3 A9), the lead gives length 2 and value 3, then 3 << 6 | 0x29 = 0xE9, which is at
    // least 0x80.
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2, least = 0x80, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, least = 0x800, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4, least = 0x10000, value = lead & 0x07;
    } else {
        return {}; // a continuation byte, or no lead byte of UTF-8
    }
    if (text.size() < length)
        return {};
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return {};
        value = value << 6 | (next & 0x3F);
    }
    // Leads C0 and C1 pass the length tests, but their values are below 0x80 and fail here as
    // overlong.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {};
    return {length, value};
}

} // namespace zr
