/*
 * Supplies the instance handle, a table of control fonts made on first use for DPIs from 96 to 480
 * in steps of 24, and a helper that creates a child control scaled to its parent's DPI with the
 * matching font.
 */
#include "win/shell/program_resources.hpp"

#include <algorithm>
#include <array>

#include "win/shell/dpi.hpp"

namespace zarrow::win {

namespace {

HFONT makeControlFont(UINT dpi)
{
    LOGFONTA font{};
    // A height of 8 at 96 DPI becomes 12 at 144 DPI.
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
    // Screens run at a multiple of 24 DPI (scales of 100 % to 500 % in steps of 25 %): the fonts
    // of all of them, made once; another DPI takes the nearest.
    constexpr UINT kStep = 24;
    constexpr UINT kFirst = kLayoutDpi / kStep;
    static const std::array<HFONT, 17> fonts = [] {
        std::array<HFONT, 17> made{};
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = makeControlFont(static_cast<UINT>((kFirst + i) * kStep));
        return made;
    }();
    // Rounds to the nearest step and clamps to the table: 120 DPI gives (120 + 12) / 24 = 5, index
    // 1; 1000 DPI gives 42, clamped to step 20, the 480 font.
    const UINT step = std::clamp<UINT>((dpi + kStep / 2) / kStep, kFirst, kFirst + fonts.size() - 1);
    return fonts[step - kFirst];
}

HWND createControl(HWND parent, const char* className, const char* text, DWORD style, int id, int x, int y,
                   int width, int height)
{
    const UINT dpi = windowDpi(parent);
    const HWND control = CreateWindowExA(WS_EX_LEFT, className, text, WS_CHILD | WS_VISIBLE | style, scaled(x, dpi),
                                         scaled(y, dpi), scaled(width, dpi), scaled(height, dpi), parent,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), programInstance(), nullptr);
    // The font is the one for the same DPI the place was scaled with.
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont(dpi)), FALSE);
    return control;
}

} // namespace zarrow::win
