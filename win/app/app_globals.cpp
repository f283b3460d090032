/*
 * Globals shared by the window code, and createControlFont, which builds an 8-unit "MS Sans Serif"
 * font at draft quality; each call creates a new HFONT for the caller.
 */
#include "win/app/app_globals.hpp"

namespace zarrow::win {

HINSTANCE appInstance = nullptr;
HWND mainWindow = nullptr;
HFONT controlFont = nullptr;
int savedEqualizerShow = 0;
int savedPlaylistShow = 0;

HFONT createControlFont()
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

} // namespace zarrow::win
