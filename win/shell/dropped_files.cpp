/*
 * Reads a shell drop into UTF-8 names, sorted by whether each is an existing file (not a folder)
 * ending in .zr, records the drop point and releases the drop; the refused names can then be
 * reported together in one message box.
 */
#include "win/shell/dropped_files.hpp"

#include <shellapi.h>

#include "win/shell/message_boxes.hpp"
#include "win/shell/wide_text.hpp"

namespace zarrow::win {

namespace {

// A file (not a folder) whose name ends in ".zr", in any case.
bool isZarrowFile(const std::wstring& name)
{
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // The length check keeps the suffix pointer inside the name, and the compare ignores case, so
    // "A.ZR" counts.
    return name.size() > 3 && CompareStringOrdinal(name.c_str() + name.size() - 3, 3, L".zr", 3, TRUE) == CSTR_EQUAL;
}

} // namespace

DroppedFiles takeDroppedFiles(HDROP drop)
{
    DroppedFiles files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        // The first call gives the length without the terminator, so one unit more is allotted,
        // and the second call's count trims the string to the name.
        std::wstring name(DragQueryFileW(drop, index, nullptr, 0) + 1, L'\0');
        name.resize(DragQueryFileW(drop, index, name.data(), static_cast<UINT>(name.size())));
        (isZarrowFile(name) ? files.zarrow : files.refused).push_back(utf8FromWide(name));
    }
    DragQueryPoint(drop, &files.point);
    DragFinish(drop);
    return files;
}

void reportRefusedDrops(const std::vector<std::string>& refused)
{
    if (refused.empty())
        return;
    std::string text = refused.size() == 1 ? "This is not a Zarrow file (.zr), so it was not taken:\n"
                                           : "These are not Zarrow files (.zr), so they were not taken:\n";
    for (const std::string& name : refused)
        text += "\n" + name;
    showPlayerMessage(text.c_str());
}

} // namespace zarrow::win
