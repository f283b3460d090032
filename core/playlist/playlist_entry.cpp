/*
 * Stores text in fixed 256-byte playlist fields and reads it back up to the terminator. It also
 * checks whether text fits a field whole and whether it is well-formed UTF-8. makePlaylistEntry
 * fills both fields of an entry through setPlaylistField.
 */
#include "core/playlist/playlist_entry.hpp"

#include <algorithm>

namespace zarrow {

void setPlaylistField(PlaylistField& field, std::string_view text)
{
    // find gives npos when there is no NUL, so min picks 255 then; a 300-character text keeps its
    // first 255.
    text = text.substr(0, std::min(text.find('\0'), kPlaylistFieldMaxText));
    // Zeroing first leaves the byte after the text, and the last byte, as terminators.
    field.fill('\0');
    std::copy(text.begin(), text.end(), field.begin());
}

std::string_view playlistFieldText(const PlaylistField& field)
{
    // Only the first 255 bytes are searched, so a field whose last byte is not zero still gives at
    // most 255 characters.
    const std::string_view whole(field.data(), kPlaylistFieldMaxText);
    return whole.substr(0, whole.find('\0'));
}

PlaylistEntry makePlaylistEntry(std::string_view fileName, std::string_view comment)
{
    PlaylistEntry entry;
    setPlaylistField(entry.fileName, fileName);
    setPlaylistField(entry.comment, comment);
    return entry;
}

bool fitsPlaylistField(std::string_view text)
{
    return text.size() <= kPlaylistFieldMaxText && text.find('\0') == std::string_view::npos;
}

bool isValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t value = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        // A lead byte whose sequence runs past the end fails, as a lone 0xE2 as the last byte
        // does.
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms fail here: C0 80 decodes to 0, below the two-byte smallest of 0x80.
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace zarrow
