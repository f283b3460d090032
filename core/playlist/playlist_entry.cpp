#include "core/playlist/playlist_entry.hpp"

#include <algorithm>

namespace zarrow {

void setPlaylistField(PlaylistField& field, std::string_view text)
{
    text = text.substr(0, std::min(text.find('\0'), kPlaylistFieldMaxText));
    field.fill('\0');
    std::copy(text.begin(), text.end(), field.begin());
}

std::string_view playlistFieldText(const PlaylistField& field)
{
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

} // namespace zarrow
