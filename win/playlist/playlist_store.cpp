#include "win/playlist/playlist_store.hpp"

#include <windows.h>

#include "core/playlist/playlist_file.hpp"
#include "win/shell/program_path.hpp"
#include "win/shell/system_text.hpp"
#include "win/shell/wide_text.hpp"

namespace zarrow::win {

namespace {

// A list this long (131,072 entries) is no playlist the window could have written; reading it
// whole could exhaust memory.
constexpr LONGLONG kLargestPlaylistFile = 64LL << 20;

// Reads the whole file; false with the error code when it cannot.
bool readWhole(HANDLE file, std::vector<uint8_t>& bytes, DWORD& error)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        error = GetLastError();
        return false;
    }
    if (size.QuadPart > kLargestPlaylistFile) {
        error = ERROR_FILE_TOO_LARGE;
        return false;
    }
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (read == 0)
            break; // the file shrank meanwhile: take what is there
        done += read;
    }
    bytes.resize(done);
    return true;
}

bool writeWhole(HANDLE file, const std::vector<uint8_t>& bytes)
{
    DWORD written = 0;
    return bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                             written == bytes.size());
}

// A field that is not UTF-8 was written in the system's code page before names were stored as
// UTF-8: it is read in that code page. A name that would grow past its field in UTF-8 keeps its
// bytes (it cannot be opened, and says so when played) rather than being cut to another name.
void readLegacyText(PlaylistField& field)
{
    const std::string_view stored = playlistFieldText(field);
    if (isValidUtf8(stored))
        return;
    const std::string text = utf8FromSystemCodePage(stored);
    if (fitsPlaylistField(text))
        setPlaylistField(field, text);
}

} // namespace

const std::string& playlistFilePath()
{
    static const std::string path = playlistPathBeside(programPath());
    return path;
}

LoadedPlaylist loadPlaylistFile(const std::string& path)
{
    LoadedPlaylist loaded;
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            loaded.source = PlaylistSource::missing;
        } else {
            loaded.source = PlaylistSource::unreadable;
            loaded.failure = systemText(error);
        }
        return loaded;
    }
    std::vector<uint8_t> bytes;
    DWORD error = 0;
    const bool read = readWhole(file, bytes, error);
    CloseHandle(file);
    if (!read) {
        loaded.source = PlaylistSource::unreadable;
        loaded.failure = systemText(error);
        return loaded;
    }
    loaded.entries = parsePlaylistFile(bytes);
    for (PlaylistEntry& entry : loaded.entries) {
        readLegacyText(entry.fileName);
        readLegacyText(entry.comment);
    }
    loaded.source = PlaylistSource::read;
    return loaded;
}

std::string savePlaylistFile(const std::string& path, std::span<const PlaylistEntry> entries)
{
    const std::vector<uint8_t> bytes = playlistFileBytes(entries);
    const std::string temporary = path + ".new";
    const HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return systemText(GetLastError());
    const bool written = writeWhole(file, bytes) && FlushFileBuffers(file);
    const DWORD writeError = GetLastError();
    CloseHandle(file);
    if (written && MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD error = written ? GetLastError() : writeError;
    DeleteFileA(temporary.c_str());
    return systemText(error);
}

} // namespace zarrow::win
