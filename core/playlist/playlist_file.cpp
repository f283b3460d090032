#include "core/playlist/playlist_file.hpp"

#include <algorithm>
#include <cstring>

namespace zarrow {

namespace {

// Up to one field's worth of bytes from position on, as a read of the file would give them.
std::string_view readField(std::span<const uint8_t> bytes, size_t& position)
{
    const size_t count = std::min(kPlaylistFieldSize, bytes.size() - position);
    const std::string_view field(reinterpret_cast<const char*>(bytes.data()) + position, count);
    position += count;
    return field;
}

} // namespace

std::vector<PlaylistEntry> parsePlaylistFile(std::span<const uint8_t> bytes)
{
    std::vector<PlaylistEntry> entries;
    size_t position = 0;
    for (;;) {
        const std::string_view fileName = readField(bytes, position);
        if (fileName.empty())
            break;
        const std::string_view comment = readField(bytes, position);
        if (comment.empty())
            break;
        entries.push_back(makePlaylistEntry(fileName, comment));
    }
    return entries;
}

std::vector<uint8_t> playlistFileBytes(std::span<const PlaylistEntry> entries)
{
    std::vector<uint8_t> bytes(entries.size() * sizeof(PlaylistEntry));
    uint8_t* out = bytes.data();
    for (const PlaylistEntry& entry : entries) {
        // Written through the text, so that bytes after a terminator are always zero.
        const PlaylistEntry clean = makePlaylistEntry(playlistFieldText(entry.fileName), playlistFieldText(entry.comment));
        std::memcpy(out, &clean, sizeof clean);
        out += sizeof clean;
    }
    return bytes;
}

std::string playlistPathBeside(std::string_view programPath)
{
    const size_t slash = programPath.rfind('\\');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : programPath.substr(0, slash);
    return std::string(folder) + "\\zrwin.lst";
}

} // namespace zarrow
