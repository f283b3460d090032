#pragma once
// The status display: a green-on-black readout in a sunken frame at the top of the main
// window, showing the open file's name, rate, channels, bit rate, playing time and position.
// It paints what the owner puts into its StatusContent.

#include <windows.h>

#include <cstdint>
#include <string>

namespace zarrow::win {

struct StatusContent {
    std::string name;          // the name shown for the open file
    int32_t sampleRate = 0;
    int32_t channels = 0;      // 0: "No file"
    int32_t streamBytes = 0;
    int32_t frameCount = 0;
    int32_t streamFrameLength = 0;
    int32_t nextFrame = 0;     // the position
};

// Registers the "ZR_Stat" window class.
void registerStatusClass();

// The display at its place in parent; it paints content, which must outlive it.
HWND createStatusDisplay(HWND parent, const StatusContent& content, int x, int y, int width, int height);

// Repaints the whole display (a file was opened, a run ended).
void refreshStatus(HWND status);

// Repaints only the line of the position (after a seek, and per frame while playing): the line
// as the display's font and text lay it out.
void refreshStatusPosition(HWND status);

} // namespace zarrow::win
