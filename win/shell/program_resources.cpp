#include "win/shell/program_resources.hpp"

namespace zarrow::win {

namespace {

HFONT makeControlFont()
{
    LOGFONTA font{};
    font.lfHeight = 8;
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

HFONT controlFont()
{
    static const HFONT font = makeControlFont();
    return font;
}

HWND createControl(HWND parent, const char* className, const char* text, DWORD style, int id, int x, int y,
                   int width, int height)
{
    const HWND control = CreateWindowExA(WS_EX_LEFT, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width,
                                         height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         programInstance(), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont()), FALSE);
    return control;
}

} // namespace zarrow::win
