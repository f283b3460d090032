#include "win/unpack/progress_dialog.hpp"

#include <commctrl.h>

#include "core/unpack/unpack_run.hpp"
#include "win/resources/resource_ids.h"
#include "win/shell/dpi.hpp"
#include "win/shell/program_resources.hpp"
#include "win/shell/window_object.hpp"

namespace zarrow::win {

namespace {

constexpr size_t kTextSize = 256;

// A text longer than the line keeps its end, where the file's name is, from the start of a
// UTF-8 character.
std::string fitted(const std::string& text)
{
    if (text.size() < kTextSize)
        return text;
    size_t from = text.size() - (kTextSize - 4);
    while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80)
        ++from;
    return "..." + text.substr(from);
}

// The bar under the text, 268 by 10 pixels at 96 DPI.
HWND createBar(HWND dialog)
{
    const UINT dpi = windowDpi(dialog);
    return CreateWindowExA(0, PROGRESS_CLASSA, nullptr, WS_CHILD | WS_VISIBLE, scaled(8, dpi), scaled(34, dpi),
                           scaled(268, dpi), scaled(10, dpi), dialog, nullptr, programInstance(), nullptr);
}

} // namespace

INT_PTR CALLBACK ProgressDialog::procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    ProgressDialog* self = dialogObject<ProgressDialog>(dialog, message, lParam);
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, IDC_PROGRESS_TEXT, self->text_.c_str());
        self->bar_ = createBar(dialog);
        SendMessageA(self->bar_, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(self->steps_)));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL && self) {
            // Closed first: onCancel may end the run, whose end closes the dialog too.
            const std::function<void()> onCancel = self->onCancel_;
            self->close();
            if (onCancel)
                onCancel();
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void ProgressDialog::open(HWND owner, int64_t total, const std::string& text, std::function<void()> onCancel)
{
    close();
    text_ = fitted(text);
    steps_ = static_cast<int32_t>(total >> progressShift(total));
    onCancel_ = std::move(onCancel);
    owner_ = owner;
    dialog_ = CreateDialogParamA(programInstance(), MAKEINTRESOURCEA(IDD_PROGRESS), owner, procedure,
                                 reinterpret_cast<LPARAM>(this));
    if (!dialog_)
        return;
    EnableWindow(owner_, FALSE);
    ShowWindow(dialog_, SW_SHOW);
}

void ProgressDialog::setStep(int64_t step)
{
    if (bar_)
        SendMessageA(bar_, PBM_SETPOS, static_cast<WPARAM>(step), 0);
}

void ProgressDialog::close()
{
    if (!dialog_)
        return;
    // The owner first, so that the system gives it the activation the dialog leaves.
    EnableWindow(owner_, TRUE);
    const HWND closing = dialog_;
    dialog_ = nullptr;
    bar_ = nullptr;
    onCancel_ = nullptr;
    DestroyWindow(closing);
}

} // namespace zarrow::win
