#include "win/shell/program_resources.hpp"

#include <utility>
#include <vector>

#include "win/shell/dpi.hpp"

namespace zarrow::win {

namespace {

HFONT makeControlFont(UINT dpi)
{
    LOGFONTA font{};
    font.lfHeight = scaled(8, dpi);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = 4;
    font.lfQuality = DRAFT_QUALITY;
    font.lfPitchAndFamily = FF_SWISS;
    lstrcpyA(font.lfFaceName, "MS Sans Serif");
    return CreateFontIndirectA(&font);
}

} // namespace

HINSTANCE programInstance() { return GetModuleHandleA(nullptr); }

HFONT controlFont(UINT dpi)
{
    // The window thread's alone; a few DPIs at most (one for each kind of monitor).
    static std::vector<std::pair<UINT, HFONT>> fonts;
    for (const auto& [madeFor, font] : fonts)
        if (madeFor == dpi)
            return font;
    return fonts.emplace_back(dpi, makeControlFont(dpi)).second;
}

HWND createControl(HWND parent, const char* className, const char* text, DWORD style, int id, int x, int y,
                   int width, int height)
{
    const UINT dpi = windowDpi(parent);
    const HWND control = CreateWindowExA(WS_EX_LEFT, className, text, WS_CHILD | WS_VISIBLE | style, scaled(x, dpi),
                                         scaled(y, dpi), scaled(width, dpi), scaled(height, dpi), parent,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), programInstance(), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont(dpi)), FALSE);
    return control;
}

} // namespace zarrow::win
