#include "win/container/stream_file.hpp"

#include <string>

#include "core/container/container_header.hpp"
#include "win/app/message_boxes.hpp"
#include "win/app/player_link.hpp"

namespace zarrow::win {

StreamInfo streamInfo;
char filePath[kFileNameSize] = "";
char displayName[kFileNameSize] = "";

namespace {

HANDLE fileHandle = INVALID_HANDLE_VALUE;
HANDLE mappingHandle = nullptr;
const uint8_t* view = nullptr;
size_t viewSize = 0;

void releaseFile()
{
    if (view)
        UnmapViewOfFile(view);
    if (mappingHandle)
        CloseHandle(mappingHandle);
    if (fileHandle != INVALID_HANDLE_VALUE)
        CloseHandle(fileHandle);
    view = nullptr;
    viewSize = 0;
    mappingHandle = nullptr;
    fileHandle = INVALID_HANDLE_VALUE;
}

void showCannotOpen(const char* path)
{
    const std::string text = std::string("Can't open file ") + path + ", check the name and path";
    showPlayerMessage(text.c_str());
}

} // namespace

int openStreamFile(HWND owner, const char* path)
{
    // The name is only taken over once the file has opened, so a failed open leaves the
    // name of the file still loaded on show.
    char newPath[kFileNameSize] = "";
    char newName[kFileNameSize] = "";
    if (!path) {
        if (!showFileDialog(owner, "Open file for playing", kZarrowFileFilter, newPath, newName,
                            OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, 0))
            return 0;
    } else {
        if (lstrlenA(path) >= kFileNameSize) {
            showCannotOpen(path);
            return 0;
        }
        lstrcpyA(newPath, path);
        lstrcpyA(newName, path);
    }

    const HANDLE file = CreateFileA(newPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        showCannotOpen(newPath);
        return 0;
    }

    // The decoder reads the stream inside the mapped view: no run may outlive it.
    if (isPlaying())
        stopAndWait();
    releaseFile();
    lstrcpyA(filePath, newPath);
    lstrcpyA(displayName, newName);

    fileHandle = file;
    mappingHandle = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (showSystemError(mappingHandle)) {
        releaseFile();
        return 2;
    }
    view = static_cast<const uint8_t*>(MapViewOfFile(mappingHandle, FILE_MAP_READ, 0, 0, 0));
    if (showSystemError(view)) {
        releaseFile();
        return 2;
    }
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    viewSize = static_cast<size_t>(size.QuadPart);
    return parseStreamHeader() ? 1 : 2;
}

bool parseStreamHeader()
{
    const HeaderResult result = parseContainerHeader(mappedFile(), streamInfo);
    if (result == HeaderResult::Ok)
        return true;
    showPlayerMessage(headerMessage(result));
    return false;
}

std::span<const uint8_t> mappedFile() { return {view, viewSize}; }

} // namespace zarrow::win
