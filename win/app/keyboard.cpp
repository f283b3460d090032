#include "win/app/keyboard.hpp"

#include "win/shell/program_resources.hpp"

namespace zarrow::win {

namespace {

// The focus goes to the next (Shift: the previous) control with WS_TABSTOP of the window the key
// was pressed in. The windows are not dialogs, so the dialog manager's TAB, which asks the
// dialog procedure to move the focus, does nothing for them.
bool moveFocus(const MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB)
        return false;
    const HWND window = GetAncestor(message.hwnd, GA_ROOT);
    if (!window)
        return false;
    const HWND focus = GetFocus();
    const HWND next = GetNextDlgTabItem(window, focus && IsChild(window, focus) ? focus : nullptr,
                                        GetKeyState(VK_SHIFT) < 0);
    if (!next)
        return false;
    SetFocus(next);
    return true;
}

} // namespace

ProgramKeys::ProgramKeys() : mainKeys_(LoadAcceleratorsA(programInstance(), "MAINKEYS")) {}

bool ProgramKeys::handle(MSG& message, HWND mainWindow) const
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    // The main window's keys only while it or one of its controls has the focus: in the tool
    // windows the arrows and Space keep their meaning for the sliders, list and boxes.
    if (mainWindow && mainKeys_ && GetAncestor(message.hwnd, GA_ROOT) == mainWindow &&
        TranslateAcceleratorA(mainWindow, mainKeys_, &message))
        return true;
    return moveFocus(message);
}

} // namespace zarrow::win
