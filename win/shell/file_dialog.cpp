/*
 * Runs a common open or save dialog on a local name buffer and copies it back into the caller's
 * path only when a name is chosen, so Cancel leaves path as it was.
 */
#include "win/shell/file_dialog.hpp"

#include <commdlg.h>

#include <cstdio>
#include <cstring>

namespace zarrow::win {

const char* const kZarrowFileFilter = "Zarrow files (*.zr)\0*.zr\0All Files (*.*)\0*.*\0";

bool showFileDialog(HWND owner, const char* title, const char* filter, char* path, char* fileTitle, DWORD flags,
                    int mode)
{
    // Without the prefilled mode bit the name field starts empty.
    char name[kFileNameSize] = "";
    if (mode & kDialogPrefilled)
        lstrcpynA(name, path, kFileNameSize);

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name;
    dialog.nMaxFile = kFileNameSize;
    dialog.lpstrFileTitle = fileTitle;
    dialog.nMaxFileTitle = fileTitle ? kFileNameSize : 0;
    dialog.lpstrTitle = title;
    dialog.Flags = flags;
    dialog.lpstrDefExt = "*";

    const BOOL chosen = (mode & kDialogSave) ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
    if (chosen) {
        std::memcpy(path, name, kFileNameSize);
    } else if (const DWORD error = CommDlgExtendedError()) {
        char text[64];
        std::snprintf(text, sizeof text, "GetOpenFileName returned Error #%lu", error);
        MessageBoxA(owner, text, "WARNING", MB_ICONHAND | MB_SETFOREGROUND);
    }
    InvalidateRect(owner, nullptr, TRUE);
    return chosen;
}

} // namespace zarrow::win
