/*
 * Turns pixels on the screen, or drawn by a caller, into Image values and compares or saves them.
 * readBitmap is the shared path: it creates a top-down 32-bit DIB section, lets a callback draw
 * into a memory DC holding it, copies the bits out with the top byte cleared, then frees the GDI
 * objects. captureWindow copies the window's screen rectangle into it, and drawImage lets the
 * caller paint. saveImage writes files only after setArtifactsFolder has named a folder.
 */
#include "tests/win/screen_capture.hpp"

#include <cstdio>

namespace zarrow::gui {

namespace {

// Folder for saved pictures; empty until setArtifactsFolder sets it, and saveImage writes nothing
// while it stays empty.
std::string artifacts;

Image readBitmap(HDC dc, int width, int height, const std::function<void(HDC)>& draw)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    draw(memory);
    // Flushes pending drawing so the bits copied next are complete.
    GdiFlush();
    Image image{width, height, {}};
    const auto* source = static_cast<const uint32_t*>(bits);
    image.pixels.assign(source, source + static_cast<size_t>(width) * height);
    // Clears the unused top byte so pixels compare as 0xRRGGBB against colours such as those
    // systemColour builds.
    for (uint32_t& pixel : image.pixels)
        pixel &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return image;
}

} // namespace

Image captureWindow(HWND window)
{
    RECT place;
    GetWindowRect(window, &place);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    const HDC screen = GetDC(nullptr);
    Image image = readBitmap(screen, width, height, [&](HDC memory) {
        BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
    });
    ReleaseDC(nullptr, screen);
    return image;
}

Image drawImage(int width, int height, const std::function<void(HDC)>& draw)
{
    const HDC screen = GetDC(nullptr);
    Image image = readBitmap(screen, width, height, draw);
    ReleaseDC(nullptr, screen);
    return image;
}

int differingPixels(const Image& a, const Image& b)
{
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height + b.width * b.height;
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        count += a.pixels[i] != b.pixels[i];
    return count;
}

void setArtifactsFolder(const std::string& folder) { artifacts = folder; }

void saveImage(const Image& image, const std::string& name)
{
    if (artifacts.empty())
        return;
    CreateDirectoryA(artifacts.c_str(), nullptr);
    FILE* file = std::fopen((artifacts + "\\" + name + ".bmp").c_str(), "wb");
    if (!file)
        return;
    const uint32_t rowBytes = static_cast<uint32_t>(image.width) * 4;
    const uint32_t dataBytes = rowBytes * image.height;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + dataBytes;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = image.width;
    // A negative height keeps the rows top-down, the order readBitmap stored them in.
    info.biHeight = -image.height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    std::fwrite(&header, sizeof header, 1, file);
    std::fwrite(&info, sizeof info, 1, file);
    std::fwrite(image.pixels.data(), 4, image.pixels.size(), file);
    std::fclose(file);
}

} // namespace zarrow::gui
