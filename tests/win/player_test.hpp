#pragma once
// The base of the end-to-end tests: a clean registry before each test, and the player's
// main window read the way a user sees it.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/win/player_process.hpp"
#include "tests/win/registry_probe.hpp"
#include "tests/win/screen_capture.hpp"
#include "tests/win/window_probe.hpp"

namespace zarrow::gui {

// Ids of the main window's controls and menu items.
inline constexpr int kPlayButton = 201;
inline constexpr int kOpenButton = 203;
inline constexpr int kMenuOpen = 210;
inline constexpr int kMenuExit = 211;
inline constexpr int kMenuOptions = 215;
inline constexpr int kMenuPlay = 216;

class PlayerTest : public testing::Test {
public:
    void SetUp() override { clearPlayerRegistry(); }

    // Starts the player and waits for its main window, answering nothing.
    static HWND mainWindowOf(PlayerProcess& player);

    // Closes the main window (close box) and expects the player to end with 0.
    static void closeAndExpectExit(PlayerProcess& player, HWND mainWindow);

    static bool playButtonEnabled(HWND mainWindow);

    // Whether File, Play is enabled, read off the File menu as it drops down.
    static bool playMenuItemEnabled(PlayerProcess& player, HWND mainWindow);

    // Makes the next start put the main window where no tool window covers it.
    static void placeMainWindowInTheClear();

    // The status display as it stands on the screen.
    static Image statusPicture(HWND mainWindow);

    // Chooses a file in the Open dialog (typed into its name field); empty presses Cancel.
    static void openThroughDialog(PlayerProcess& player, HWND mainWindow, const std::string& path,
                                  int command = kOpenButton);
};

} // namespace zarrow::gui
