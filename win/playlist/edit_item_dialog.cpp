#include "win/playlist/edit_item_dialog.hpp"

#include <commdlg.h>

#include "win/shell/file_dialog.hpp"
#include "win/shell/program_resources.hpp"
#include "win/shell/window_object.hpp"
#include "win/resources/resource_ids.h"

namespace zarrow::win {

namespace {

struct EditedFields {
    PlaylistField& fileName;
    PlaylistField& comment;
};

constexpr int kFieldLimit = static_cast<int>(kPlaylistFieldMaxText);

void onInitDialog(HWND dialog, const EditedFields& fields)
{
    SendDlgItemMessageA(dialog, IDC_ITEM_FILE, EM_LIMITTEXT, kFieldLimit, 0);
    SendDlgItemMessageA(dialog, IDC_ITEM_COMMENT, EM_LIMITTEXT, kFieldLimit, 0);
    SetDlgItemTextA(dialog, IDC_ITEM_FILE, fields.fileName.data());
    SetDlgItemTextA(dialog, IDC_ITEM_COMMENT, fields.comment.data());
}

void readField(HWND dialog, int id, PlaylistField& field)
{
    char text[kPlaylistFieldSize] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    setPlaylistField(field, text);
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
            readField(dialog, IDC_ITEM_FILE, fields->fileName);
            readField(dialog, IDC_ITEM_COMMENT, fields->comment);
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

bool runEditItemDialog(HWND owner, PlaylistField& fileName, PlaylistField& comment)
{
    EditedFields fields{fileName, comment};
    return DialogBoxParamA(programInstance(), MAKEINTRESOURCEA(IDD_EDIT_ITEM), owner, editItemProc,
                           reinterpret_cast<LPARAM>(&fields)) == 1;
}

} // namespace zarrow::win
