#pragma once
// The object behind a window: given to CreateWindowEx as its creation parameter, kept in the
// window's user data from WM_NCCREATE on, so a window procedure reaches its state through the
// window and the program needs no global for it.

#include <windows.h>

namespace zarrow::win {

// The object of window; null for the messages that come before WM_NCCREATE.
template <typename Object>
Object* windowObject(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* object = static_cast<Object*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
        return object;
    }
    return reinterpret_cast<Object*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The same for a dialog: the object is DialogBoxParam's parameter, kept from WM_INITDIALOG on.
template <typename Object>
Object* dialogObject(HWND dialog, UINT message, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return reinterpret_cast<Object*>(lParam);
    }
    return reinterpret_cast<Object*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

} // namespace zarrow::win
