/*
 * Opens, maps and parses the file to be played, and releases it. open settles the path and opens
 * the handle first; only then does it run beforeRelease and drop the previous file, so any failure
 * up to there leaves the old file loaded. map and parseHeader then work on the new handle, and a
 * failure in either releases it and clears the name. release resets each handle to its empty
 * value, so a second call closes nothing twice.
 */
#include "win/container/stream_file.hpp"

#include "core/container/container_header.hpp"
#include "win/shell/file_dialog.hpp"
#include "win/shell/message_boxes.hpp"

namespace zarrow::win {

namespace {

void showCannotOpen(const std::string& path)
{
    showPlayerMessage(("Can't open file " + path + ", check the name and path").c_str());
}

} // namespace

void StreamFile::release()
{
    if (view_)
        UnmapViewOfFile(view_);
    if (mapping_)
        CloseHandle(mapping_);
    if (file_ != INVALID_HANDLE_VALUE)
        CloseHandle(file_);
    view_ = nullptr;
    viewSize_ = 0;
    mapping_ = nullptr;
    file_ = INVALID_HANDLE_VALUE;
}

StreamFile::Opened StreamFile::open(HWND owner, const char* path, const std::function<void()>& beforeRelease)
{
    // The name is only taken over once the file has opened, so a failed open leaves the
    // name of the file still loaded on show.
    char newPath[kFileNameSize] = "";
    char newName[kFileNameSize] = "";
    if (!path) {
        if (!showFileDialog(owner, "Open file for playing", kZarrowFileFilter, newPath, newName,
                            OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, 0))
            return Opened::unchanged;
    } else {
        // newPath holds at most kFileNameSize - 1 characters plus the terminator, so a longer path
        // is refused before the copy.
        if (lstrlenA(path) >= kFileNameSize) {
            showCannotOpen(path);
            return Opened::unchanged;
        }
        lstrcpyA(newPath, path);
        // A given path also serves as the display name; the dialog fills a separate title instead.
        lstrcpyA(newName, path);
    }

    const HANDLE file = CreateFileA(newPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        showCannotOpen(newPath);
        return Opened::unchanged;
    }

    beforeRelease();
    release();
    displayName_ = newName;
    // map stores the handle in file_ before anything can fail, so the release below closes it in
    // every failure case.
    if (!map(file) || !parseHeader()) {
        release();
        displayName_.clear();
        return Opened::unplayable;
    }
    return Opened::ready;
}

bool StreamFile::map(HANDLE file)
{
    file_ = file;
    mapping_ = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    // showSystemError is given each result, and a true return ends the mapping with the partial
    // handles left for release.
    if (showSystemError(mapping_))
        return false;
    // Size 0 in both the mapping and the view covers the whole file, which is why bytes() spans
    // exactly the file's size.
    view_ = static_cast<const uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
    if (showSystemError(view_))
        return false;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    viewSize_ = static_cast<size_t>(size.QuadPart);
    return true;
}

bool StreamFile::parseHeader()
{
    // The header is read straight from the mapped bytes into info_; every result other than Ok
    // becomes a message for the user.
    const HeaderResult result = parseContainerHeader(bytes(), info_);
    if (result == HeaderResult::Ok)
        return true;
    showPlayerMessage(headerMessage(result));
    return false;
}

} // namespace zarrow::win
