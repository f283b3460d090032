#include "win/app/options_dialog.hpp"

#include <cstdint>

#include "win/app/app_globals.hpp"
#include "win/app/player_link.hpp"
#include "win/app/tool_windows.hpp"
#include "win/resources/resource_ids.h"
#include "win/settings/registry_settings.hpp"

namespace zarrow::win {

namespace {

// A radio group: its setting is the index of the checked button from the first id.
struct RadioGroup {
    int first;
    int last;
    uint8_t& setting;
};

RadioGroup rateGroup() { return {IDC_RATE_11025, IDC_RATE_44100, playerSettings.output.speed}; }
RadioGroup fileTypeGroup() { return {IDC_TYPE_ORIGINAL, IDC_TYPE_AU, playerSettings.file.fileType}; }
RadioGroup priorityGroup() { return {IDC_PRIORITY_NORMAL, IDC_PRIORITY_HIGHEST, playerSettings.output.priority}; }

// A setting outside the group's range checks no button.
void checkRadio(HWND dialog, const RadioGroup& group)
{
    const int id = group.first + group.setting;
    CheckRadioButton(dialog, group.first, group.last, id <= group.last ? id : 0);
}

// The first checked button's index; with none checked the setting keeps its value.
void storeRadio(HWND dialog, const RadioGroup& group)
{
    for (int id = group.first; id <= group.last; ++id) {
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) {
            group.setting = static_cast<uint8_t>(id - group.first);
            return;
        }
    }
}

uint8_t checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

// The file kinds and "Ask name" only matter when unpacking to a file.
void applyEnablingRule(HWND dialog)
{
    const BOOL unpacking = IsDlgButtonChecked(dialog, IDC_UNPACK_TO_FILE) == BST_CHECKED;
    for (int id = IDC_TYPE_ORIGINAL; id <= IDC_TYPE_AU; ++id)
        EnableWindow(GetDlgItem(dialog, id), unpacking);
    EnableWindow(GetDlgItem(dialog, IDC_ASK_NAME), unpacking);
}

void onInitDialog(HWND dialog)
{
    checkRadio(dialog, rateGroup());
    checkRadio(dialog, fileTypeGroup());
    checkRadio(dialog, priorityGroup());
    CheckDlgButton(dialog, IDC_MONO, playerSettings.output.downmixToMono);
    CheckDlgButton(dialog, IDC_UNPACK_TO_FILE, playerSettings.file.unpackToFile);
    CheckDlgButton(dialog, IDC_ASK_NAME, playerSettings.file.askName);
    applyEnablingRule(dialog);
}

// Disabled controls are stored like the others.
void onOk(HWND dialog)
{
    playerSettings.output.downmixToMono = checked(dialog, IDC_MONO);
    playerSettings.file.unpackToFile = checked(dialog, IDC_UNPACK_TO_FILE);
    playerSettings.file.askName = checked(dialog, IDC_ASK_NAME);
    storeRadio(dialog, rateGroup());
    storeRadio(dialog, fileTypeGroup());
    storeRadio(dialog, priorityGroup());
    EndDialog(dialog, 1);
}

void onCommand(HWND dialog, int id)
{
    switch (id) {
    case IDC_UNPACK_TO_FILE: applyEnablingRule(dialog); break;
    case IDOK: onOk(dialog); break;
    case IDCANCEL: EndDialog(dialog, 0); break;
    default: break;
    }
}

INT_PTR CALLBACK optionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        onInitDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        onCommand(dialog, LOWORD(wParam));
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

void showOptionsDialog(HWND owner)
{
    requestPlaylistStop();
    stopAndWait();
    DialogBoxParamA(appInstance, MAKEINTRESOURCEA(IDD_OPTIONS), owner, optionsProc, 0);
}

} // namespace zarrow::win
