#pragma once
// The "Unpacking to file" dialog: a line of text, a progress bar and Cancel. A modeless dialog
// on the window thread, which has nothing else to do while a run unpacks; the main window is
// disabled while it is up.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace zarrow::win {

class ProgressDialog {
public:
    ProgressDialog() = default;
    ~ProgressDialog() { close(); }
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // Opens the dialog over owner (disabled meanwhile) with the text (cut to 255 characters,
    // keeping its end) and a bar whose range is total cut down to 512 steps or less. Cancel
    // closes the dialog and calls onCancel.
    void open(HWND owner, int64_t total, const std::string& text, std::function<void()> onCancel);
    // Moves the bar to step (position >> progressShift(total)).
    void setStep(int64_t step);
    // Closes the dialog, if it is up, and enables its owner again.
    void close();
    // The dialog while it is up, for the message loop's dialog keys; null otherwise.
    HWND window() const { return dialog_; }

private:
    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HWND dialog_ = nullptr;
    HWND owner_ = nullptr;
    HWND bar_ = nullptr;
    std::string text_;
    int32_t steps_ = 0;
    std::function<void()> onCancel_;
};

} // namespace zarrow::win
