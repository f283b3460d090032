#pragma once
// The playlist file "zrwin.lst" beside the program: the entries one after another, each as its
// 512-byte record (file name field, then comment field). No header, no count, no version.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/playlist/playlist_entry.hpp"

namespace zarrow {

// The entries of a playlist file's bytes, read as 256 bytes of file name then 256 bytes of
// comment, again and again. A short last read still counts: 1,000 bytes give two entries, the
// second with a comment from 232 bytes; but a file name with no comment bytes after it is
// dropped (700 bytes give one entry). A field without a terminator is cut at 255 characters.
std::vector<PlaylistEntry> parsePlaylistFile(std::span<const uint8_t> bytes);

// The file's bytes for these entries, in order; each field zero-filled after its text.
std::vector<uint8_t> playlistFileBytes(std::span<const PlaylistEntry> entries);

// "zrwin.lst" in the folder of the program at programPath: the path is cut before its last
// backslash and "\zrwin.lst" appended; a path without a backslash gives "\zrwin.lst" (the root
// of the current drive).
std::string playlistPathBeside(std::string_view programPath);

} // namespace zarrow
