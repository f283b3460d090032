/*
 * Runs the modal Options dialog on the PlayerSettings passed as its parameter. WM_INITDIALOG
 * copies the settings into three radio groups and three check boxes. Toggling the unpack box
 * enables or disables the file-kind and name controls. OK copies every control back before
 * closing, and Cancel closes without touching the settings. Each radio group maps a setting byte
 * to the button at that offset from the group's first id, so a group's ids must be consecutive.
 */
#include "win/app/options_dialog.hpp"

#include <cstdint>

#include "win/resources/resource_ids.h"
#include "win/shell/program_resources.hpp"
#include "win/shell/window_object.hpp"

namespace zarrow::win {

namespace {

// A radio group: its setting is the index of the checked button from the first id.
struct RadioGroup {
    int first;
    int last;
    // A reference into the settings object, so storeRadio writes the setting in place. A group
    // must not outlive the settings it was made from.
    uint8_t& setting;
};

RadioGroup rateGroup(PlayerSettings& settings) { return {IDC_RATE_11025, IDC_RATE_44100, settings.output.speed}; }
RadioGroup fileTypeGroup(PlayerSettings& settings) { return {IDC_TYPE_ORIGINAL, IDC_TYPE_AU, settings.file.fileType}; }
RadioGroup priorityGroup(PlayerSettings& settings)
{
    return {IDC_PRIORITY_NORMAL, IDC_PRIORITY_HIGHEST, settings.output.priority};
}

// A setting outside the group's range checks no button.
void checkRadio(HWND dialog, const RadioGroup& group)
{
    // Example: a rate setting of 2 checks IDC_RATE_11025 + 2. The byte is unsigned, so no offset
    // is negative.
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

// An indeterminate box counts as unchecked.
uint8_t checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

// The file kinds and "Ask name" only matter when unpacking to a file.
void applyEnablingRule(HWND dialog)
{
    const BOOL unpacking = IsDlgButtonChecked(dialog, IDC_UNPACK_TO_FILE) == BST_CHECKED;
    for (int id = IDC_TYPE_ORIGINAL; id <= IDC_TYPE_AU; ++id)
        EnableWindow(GetDlgItem(dialog, id), unpacking);
    EnableWindow(GetDlgItem(dialog, IDC_ASK_NAME), unpacking);
}

void onInitDialog(HWND dialog, PlayerSettings& settings)
{
    checkRadio(dialog, rateGroup(settings));
    checkRadio(dialog, fileTypeGroup(settings));
    checkRadio(dialog, priorityGroup(settings));
    CheckDlgButton(dialog, IDC_MONO, settings.output.downmixToMono);
    CheckDlgButton(dialog, IDC_UNPACK_TO_FILE, settings.file.unpackToFile);
    CheckDlgButton(dialog, IDC_ASK_NAME, settings.file.askName);
    // Runs after the unpack box is set, because the rule reads that box from the dialog.
    applyEnablingRule(dialog);
}

// Disabled controls are stored like the others.
void onOk(HWND dialog, PlayerSettings& settings)
{
    settings.output.downmixToMono = checked(dialog, IDC_MONO);
    settings.file.unpackToFile = checked(dialog, IDC_UNPACK_TO_FILE);
    settings.file.askName = checked(dialog, IDC_ASK_NAME);
    storeRadio(dialog, rateGroup(settings));
    storeRadio(dialog, fileTypeGroup(settings));
    storeRadio(dialog, priorityGroup(settings));
    // The result 1 goes back from DialogBoxParamA, but runOptionsDialog does not read it.
    EndDialog(dialog, 1);
}

void onCommand(HWND dialog, int id, PlayerSettings& settings)
{
    switch (id) {
    case IDC_UNPACK_TO_FILE: applyEnablingRule(dialog); break;
    case IDOK: onOk(dialog, settings); break;
    case IDCANCEL: EndDialog(dialog, 0); break;
    default: break;
    }
}

INT_PTR CALLBACK optionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // settings may be null for a message that arrives before the object is known, so WM_COMMAND
    // checks it before use.
    PlayerSettings* settings = dialogObject<PlayerSettings>(dialog, message, lParam);
    switch (message) {
    case WM_INITDIALOG:
        onInitDialog(dialog, *settings);
        // TRUE lets the system put the focus on the dialog's first control with WS_TABSTOP.
        return TRUE;
    case WM_COMMAND:
        if (settings)
            onCommand(dialog, LOWORD(wParam), *settings);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

void runOptionsDialog(HWND owner, PlayerSettings& settings)
{
    // Blocks until EndDialog is called, so the settings reference stays valid for the dialog's
    // whole life.
    DialogBoxParamA(programInstance(), MAKEINTRESOURCEA(IDD_OPTIONS), owner, optionsProc,
                    reinterpret_cast<LPARAM>(&settings));
}

} // namespace zarrow::win
