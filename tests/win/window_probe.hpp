#pragma once
// Looking at another process's windows: finding them, reading texts, states and places,
// answering message boxes.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace zarrow::gui {

// Polls until the condition holds; false after the timeout.
bool waitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// A visible top-level window of the process with this class (and title, when given).
HWND findTopWindow(DWORD processId, const char* className, const char* title);

// Every visible top-level window of the process.
std::vector<HWND> topWindows(DWORD processId);

// The harness's texts are UTF-8 (its code page), as the player's are.
std::wstring wideFromUtf8(const std::string& text);

std::string windowText(HWND window);
std::string className(HWND window);
LONG_PTR windowStyle(HWND window);

// The window's rectangle relative to its parent's client area.
RECT placeInParent(HWND window);

// The direct child with this id.
HWND childById(HWND parent, int id);
// Direct children in z-order (creation order).
std::vector<HWND> children(HWND parent);

// Waits for the window thread of the window to have handled everything sent before.
void settle(HWND window);

// A message box ("#32770") of the process, once one is up.
struct MessageBoxSeen {
    HWND window = nullptr;
    std::string caption;
    std::string text;
    HWND owner = nullptr;
    std::vector<std::string> buttons;
};
MessageBoxSeen waitForMessageBox(DWORD processId, DWORD timeoutMs = 10000);

// Presses a button of a dialog (by id) and waits for the dialog to go.
bool pressAndWaitGone(HWND dialog, int buttonId, DWORD timeoutMs = 10000);

// Posts a command (menu item or button id) to a window.
void postCommand(HWND window, int id);

} // namespace zarrow::gui
