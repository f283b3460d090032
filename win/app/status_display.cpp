#include "win/app/status_display.hpp"

#include <string>

#include "core/shell/status_readout.hpp"
#include "win/app/app_globals.hpp"
#include "win/app/player_link.hpp"
#include "win/container/stream_file.hpp"

namespace zarrow::win {

HWND statusWindow = nullptr;

namespace {

// The name as it fits on one line of the display: a path too wide keeps its drive and its
// file name around an ellipsis.
std::string fittedName(HDC dc, const char* name, int width)
{
    std::string fitted(name);
    fitted.append(4, '\0'); // room for the ellipsis DrawText may write into the copy
    RECT line{0, 0, width, 100};
    DrawTextA(dc, fitted.data(), -1, &line,
              DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
    fitted.resize(std::char_traits<char>::length(fitted.c_str()));
    return fitted;
}

// Paints the whole readout into dc; used for WM_PAINT and WM_PRINTCLIENT alike.
void paintStatus(HWND window, HDC dc)
{
    RECT frame;
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;

    RECT area{0, 0, width, height};
    const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &area, black);
    DeleteObject(black);
    DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT | BF_ADJUST);

    const HGDIOBJ oldFont = SelectObject(dc, controlFont);
    SetTextColor(dc, RGB(0, 255, 0));
    SetBkColor(dc, RGB(0, 0, 0));
    RECT text{2, 2, width - 2, height - 2};

    const FrameCounters counters = frameCounters();
    const std::string name = fittedName(dc, displayName, text.right - text.left);
    StatusValues values;
    values.name = name;
    values.sampleRate = streamInfo.sampleRate;
    values.channels = streamInfo.channels;
    values.streamBytes = streamInfo.streamBytes;
    values.frameCount = counters.frameCount;
    values.streamFrameLength = counters.streamFrameLength;
    values.nextFrame = counters.nextFrame;
    const std::string readout = statusText(values);
    DrawTextA(dc, readout.c_str(), -1, &text, DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

void onPaint(HWND window)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    paintStatus(window, dc);
    EndPaint(window, &paint);
}

LRESULT CALLBACK statusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        onPaint(window);
        return 0;
    case WM_PRINTCLIENT:
        paintStatus(window, reinterpret_cast<HDC>(wParam));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

void registerStatusClass(HINSTANCE instance)
{
    WNDCLASSA statusClass{};
    statusClass.style = CS_HREDRAW | CS_VREDRAW;
    statusClass.lpfnWndProc = statusProc;
    statusClass.hInstance = instance;
    statusClass.lpszClassName = "ZR_Stat";
    RegisterClassA(&statusClass);
}

HWND createStatusDisplay(HWND parent, HINSTANCE instance, int x, int y, int width, int height)
{
    statusWindow = CreateWindowExA(0, "ZR_Stat", nullptr, WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
                                   instance, nullptr);
    return statusWindow;
}

void refreshStatus() { InvalidateRect(statusWindow, nullptr, FALSE); }

void refreshStatusTime()
{
    const RECT position{40, 42, 100, 58};
    InvalidateRect(statusWindow, &position, FALSE);
}

} // namespace zarrow::win
