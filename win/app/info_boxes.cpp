/*
 * Shows the Help menu's three fixed texts. Each is a message box with only an OK button, modal to
 * owner, which stays disabled until the box closes.
 */
#include "win/app/info_boxes.hpp"

namespace zarrow::win {

void showAboutBox(HWND owner)
{
    // The result is not read, since OK is the only way out.
    MessageBoxA(owner,
                "Zarrow Player\n"
                "Plays Zarrow files (.zr) and unpacks them to .WAV, .AU or the original file.",
                "About", MB_OK);
}

void showContactBox(HWND owner)
{
    MessageBoxA(owner,
                "To get last version & other info see DUruzo home page at\n"
                "http://www.morvane.example/duruzo/\n"
                "E-mail: duruzo@morvane.example",
                "Contact info", MB_OK);
}

void showBugsBox(HWND owner)
{
    MessageBoxA(owner, "- walking among controls in some windows\nusing TAB key don't work (not implemented yet).\n",
                "Known bugs", MB_OK);
}

} // namespace zarrow::win
