#pragma once
// Pictures of windows as they stand on the screen, pictures drawn the way a window should
// look, and their comparison.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zarrow::gui {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, rows top to bottom

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// What the screen shows inside the window's rectangle (the window must be uncovered).
Image captureWindow(HWND window);

// A picture of the given size drawn by draw into a memory device context.
Image drawImage(int width, int height, const std::function<void(HDC)>& draw);

// Number of pixels that differ; the pictures must have the same size.
int differingPixels(const Image& a, const Image& b);

// Writes the picture as a BMP file into the artifacts folder (when one is set).
void setArtifactsFolder(const std::string& folder);
void saveImage(const Image& image, const std::string& name);

} // namespace zarrow::gui
