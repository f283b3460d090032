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

} // namespace zarrow
