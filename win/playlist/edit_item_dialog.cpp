#include "win/playlist/edit_item_dialog.hpp"

#include <commdlg.h>

#include <string>
#include <tuple>

#include "win/shell/file_dialog.hpp"
#include "win/shell/message_boxes.hpp"
#include "win/shell/program_resources.hpp"
#include "win/shell/window_object.hpp"
#include "win/resources/resource_ids.h"

namespace zarrow::win {

namespace {

struct EditedFields {
    PlaylistField& fileName;
    PlaylistField& comment;
};

void onInitDialog(HWND dialog, const EditedFields& fields)
{
    SetDlgItemTextA(dialog, IDC_ITEM_FILE, fields.fileName.data());
    SetDlgItemTextA(dialog, IDC_ITEM_COMMENT, fields.comment.data());
}

// The control's whole text, in UTF-8.
std::string fieldText(HWND dialog, int id)
{
    const HWND control = GetDlgItem(dialog, id);
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Takes both fields when they fit the play list's records whole. A text too long is refused
// with a box that says so, and the dialog stays up: a file name cut short would name another file.
bool takeFields(HWND dialog, const EditedFields& fields)
{
    const std::string fileName = fieldText(dialog, IDC_ITEM_FILE);
    const std::string comment = fieldText(dialog, IDC_ITEM_COMMENT);
    for (const auto& [text, what, id] : {std::tuple{&fileName, "file name", IDC_ITEM_FILE},
                                         std::tuple{&comment, "comment", IDC_ITEM_COMMENT}}) {
        if (fitsPlaylistField(*text))
            continue;
        showPlayerMessage(tooLongForPlaylist(*text, what).c_str());
        SetFocus(GetDlgItem(dialog, id));
        return false;
    }
    setPlaylistField(fields.fileName, fileName);
    setPlaylistField(fields.comment, comment);
    return true;
}

// A chosen file fills both fields: its full path, and its name as the comment. The buffers
// only change on Ok.
void onBrowse(HWND dialog)
{
    char path[kFileNameSize] = "";
    char title[kFileNameSize] = "";
    if (!showFileDialog(dialog, "Browse", kZarrowFileFilter, path, title,
                        OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, 0))
        return;
    SetDlgItemTextA(dialog, IDC_ITEM_FILE, path);
    SetDlgItemTextA(dialog, IDC_ITEM_COMMENT, title);
}

INT_PTR CALLBACK editItemProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditedFields* fields = dialogObject<EditedFields>(dialog, message, lParam);
    switch (message) {
    case WM_INITDIALOG:
        onInitDialog(dialog, *fields);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (takeFields(dialog, *fields))
                EndDialog(dialog, 1);
            break;
        case IDCANCEL: EndDialog(dialog, 0); break;
        case IDC_ITEM_BROWSE: onBrowse(dialog); break;
        default: break;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

std::string tooLongForPlaylist(const std::string& text, const char* what)
{
    return "This " + std::string(what) + " is too long for the play list (" + std::to_string(text.size()) +
           " bytes as UTF-8; an entry holds at most " + std::to_string(kPlaylistFieldMaxText) + "):\n" + text;
}

bool runEditItemDialog(HWND owner, PlaylistField& fileName, PlaylistField& comment)
{
    EditedFields fields{fileName, comment};
    return DialogBoxParamA(programInstance(), MAKEINTRESOURCEA(IDD_EDIT_ITEM), owner, editItemProc,
                           reinterpret_cast<LPARAM>(&fields)) == 1;
}

} // namespace zarrow::win
