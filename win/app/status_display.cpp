#include "win/app/status_display.hpp"

#include <algorithm>

#include "core/shell/status_readout.hpp"
#include "win/shell/dpi.hpp"
#include "win/shell/program_resources.hpp"
#include "win/shell/wide_text.hpp"
#include "win/shell/window_object.hpp"

namespace zarrow::win {

namespace {

constexpr const char* kStatusClass = "ZR_Stat";
// The text's inset from the window's edge: the sunken frame's width.
constexpr int kTextInset = 2;

// The name as it fits on one line of the display: a path too wide keeps its drive and its
// file name around an ellipsis.
// The names are UTF-8; they are measured and drawn with the wide calls, since the narrow ones
// read text in the font's code page.
std::string fittedName(HDC dc, const std::string& name, int width)
{
    std::wstring fitted = wideFromUtf8(name);
    fitted.append(4, L'\0'); // room for the ellipsis DrawText may write into the copy
    RECT line{0, 0, width, 100};
    DrawTextW(dc, fitted.data(), -1, &line,
              DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
    fitted.resize(std::char_traits<wchar_t>::length(fitted.c_str()));
    return utf8FromWide(fitted);
}

std::string readout(HDC dc, const StatusContent& content, int width)
{
    const std::string name = fittedName(dc, content.name, width);
    StatusValues values;
    values.name = name;
    values.sampleRate = content.sampleRate;
    values.channels = content.channels;
    values.streamBytes = content.streamBytes;
    values.frameCount = content.frameCount;
    values.streamFrameLength = content.streamFrameLength;
    values.nextFrame = content.nextFrame;
    return statusText(values);
}

// Paints the whole readout into dc; used for WM_PAINT and WM_PRINTCLIENT alike.
void paintStatus(HWND window, HDC dc, const StatusContent& content)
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

    const HGDIOBJ oldFont = SelectObject(dc, controlFont(windowDpi(window)));
    SetTextColor(dc, RGB(0, 255, 0));
    SetBkColor(dc, RGB(0, 0, 0));
    RECT text{kTextInset, kTextInset, width - kTextInset, height - kTextInset};
    DrawTextW(dc, wideFromUtf8(readout(dc, content, text.right - text.left)).c_str(), -1, &text,
              DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

LRESULT CALLBACK statusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const StatusContent* content = windowObject<const StatusContent>(window, message, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        paintStatus(window, dc, *content);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        paintStatus(window, reinterpret_cast<HDC>(wParam), *content);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

void registerStatusClass()
{
    WNDCLASSA statusClass{};
    statusClass.style = CS_HREDRAW | CS_VREDRAW;
    statusClass.lpfnWndProc = statusProc;
    statusClass.hInstance = programInstance();
    statusClass.lpszClassName = kStatusClass;
    RegisterClassA(&statusClass);
}

HWND createStatusDisplay(HWND parent, const StatusContent& content, int x, int y, int width, int height)
{
    const UINT dpi = windowDpi(parent);
    return CreateWindowExA(0, kStatusClass, nullptr, WS_CHILD | WS_VISIBLE, scaled(x, dpi), scaled(y, dpi),
                           scaled(width, dpi), scaled(height, dpi), parent, nullptr, programInstance(),
                           const_cast<StatusContent*>(&content));
}

void refreshStatus(HWND status) { InvalidateRect(status, nullptr, FALSE); }

void refreshStatusPosition(HWND status)
{
    const auto* content = reinterpret_cast<const StatusContent*>(GetWindowLongPtrA(status, GWLP_USERDATA));
    if (!content)
        return;
    RECT client;
    GetClientRect(status, &client);
    const HDC dc = GetDC(status);
    const HGDIOBJ oldFont = SelectObject(dc, controlFont(windowDpi(status)));
    // The line that holds the position, counted in the text as it is painted, at the height
    // DrawText gives each line with this font.
    const std::string text = readout(dc, *content, client.right - 2 * kTextInset);
    const size_t position = text.find("Position");
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, oldFont);
    ReleaseDC(status, dc);
    if (position == std::string::npos)
        return;
    const auto line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(position), '\n'));
    const int top = kTextInset + line * metrics.tmHeight;
    const RECT band{kTextInset, top, client.right - kTextInset, std::min<LONG>(top + metrics.tmHeight, client.bottom)};
    InvalidateRect(status, &band, FALSE);
}

} // namespace zarrow::win
