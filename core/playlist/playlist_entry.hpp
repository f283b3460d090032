#pragma once
// One entry of the play list: a Zarrow file and a free-text comment, each a 256-byte field
// holding at most 255 characters and a terminator. The playlist file stores entries exactly so.

#include <array>
#include <string_view>

namespace zarrow {

inline constexpr size_t kPlaylistFieldSize = 256;
inline constexpr size_t kPlaylistFieldMaxText = kPlaylistFieldSize - 1;

using PlaylistField = std::array<char, kPlaylistFieldSize>;

struct PlaylistEntry {
    PlaylistField fileName{};
    PlaylistField comment{};
};
static_assert(sizeof(PlaylistEntry) == 2 * kPlaylistFieldSize, "a playlist record is 512 bytes");

// Sets a field to text cut at its first NUL and at 255 characters; the rest of the field is
// zero.
void setPlaylistField(PlaylistField& field, std::string_view text);

// The text of a field: up to its terminator, at most 255 characters.
std::string_view playlistFieldText(const PlaylistField& field);

PlaylistEntry makePlaylistEntry(std::string_view fileName, std::string_view comment);

// Whether text fits a field whole: at most 255 bytes and no NUL. Names are stored as UTF-8, so
// a name of 255 characters may well not fit; it is refused rather than cut to another name.
bool fitsPlaylistField(std::string_view text);

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
// Lists written before names were stored as UTF-8 hold them in a legacy code page, which this
// tells apart: such a name with any byte above 127 is almost never valid UTF-8.
bool isValidUtf8(std::string_view text);

} // namespace zarrow
