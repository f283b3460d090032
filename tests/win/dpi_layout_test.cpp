// The windows at 96 and at 144 DPI (Wine's LogPixels): every control as much larger as the DPI
// is, inside its window's client area and clear of the others; the status display's four lines
// inside its frame. The pictures are kept for people to look at.

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "tests/win/player_test.hpp"
#include "tests/win/tools_support.hpp"
#include "tests/win/zr_fixtures.hpp"

namespace zarrow::gui {
namespace {

// The screen's DPI for players started while it lives (read by each process as it starts).
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi)
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE | KEY_QUERY_VALUE,
                        nullptr, &key_, nullptr);
        DWORD size = sizeof before_;
        hadValue_ = RegQueryValueExA(key_, "LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&before_), &size) ==
                    ERROR_SUCCESS;
        RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    }
    ~ScreenDpi()
    {
        if (hadValue_)
            RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before_), sizeof before_);
        else
            RegDeleteValueA(key_, "LogPixels");
        RegCloseKey(key_);
    }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;

private:
    HKEY key_ = nullptr;
    DWORD before_ = 0;
    bool hadValue_ = false;
};

struct Control {
    int id;        // 0: found by class
    const char* className;
    RECT at96;     // its place in the client area at 96 DPI
};

struct WindowLayout {
    const char* name;
    const char* className;
    std::vector<Control> controls;
};

const std::vector<WindowLayout>& layouts()
{
    static const std::vector<WindowLayout> all = {
        {"main", "Zarrow Player",
         {{0, "ZR_Stat", {8, 2, 212, 62}},
          {kOpenButton, "Button", {220, 2, 286, 22}},
          {kPlayButton, "Button", {220, 27, 286, 61}},
          {0, "msctls_trackbar32", {0, 64, 290, 86}}}},
        {"equalizer", "ZR_Equalizer",
         {{kResetButton, "Button", {4, 58, 186, 76}}, {kFirstBand, "msctls_trackbar32", {4, 0, 24, 58}},
          {kFirstBand + 8, "msctls_trackbar32", {164, 0, 184, 58}}}},
        {"playlist", "ZR_PlayList",
         {{kListView, "SysListView32", {4, 4, 272, 114}},
          {kLoopBox, "Button", {4, 121, 88, 133}},
          {kRandomBox, "Button", {94, 121, 178, 133}},
          {kSelectedOnlyBox, "Button", {184, 121, 268, 133}},
          {kInsertButton, "Button", {4, 142, 72, 162}},
          {kDeleteButton, "Button", {104, 142, 172, 162}},
          {kListPlayButton, "Button", {204, 142, 272, 162}}}},
    };
    return all;
}

HWND findControl(HWND window, const Control& control)
{
    if (control.id)
        return childById(window, control.id);
    for (HWND child : children(window))
        if (className(child) == control.className)
            return child;
    return nullptr;
}

class DpiLayout : public PlayerTest, public testing::WithParamInterface<DWORD> {};

TEST_P(DpiLayout, EveryWindowScalesWithNothingClippedOrOverlapping)
{
    const DWORD dpi = GetParam();
    const ScreenDpi screen(dpi);
    storeToolWindowsShown(true, true);
    PlayerProcess player('"' + fixtures().hundredFrames + '"');
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    const auto scaledBy = [&](LONG pixels) { return static_cast<LONG>(std::lround(pixels * double(dpi) / 96)); };

    for (const WindowLayout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        const HWND window = waitForWindowOfClass(player.id(), layout.className);
        ASSERT_TRUE(window);
        settle(window);
        RECT client;
        GetClientRect(window, &client);
        std::vector<RECT> places;
        for (const Control& control : layout.controls) {
            const HWND child = findControl(window, control);
            ASSERT_TRUE(child) << control.className << " " << control.id;
            const RECT place = placeInParent(child);
            const RECT& at96 = control.at96;
            // As much larger as the DPI is, to a pixel.
            for (const auto& [got, wanted] : {std::pair{place.left, at96.left}, std::pair{place.top, at96.top},
                                              std::pair{place.right - place.left, at96.right - at96.left},
                                              std::pair{place.bottom - place.top, at96.bottom - at96.top}})
                EXPECT_NEAR(got, scaledBy(wanted), 1) << control.className << " " << control.id;
            EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.right <= client.right &&
                        place.bottom <= client.bottom)
                << control.className << " " << control.id << " is cut off by its window's edge";
            places.push_back(place);
        }
        // The Equalizer's first and last bands stand for all of them; they lie apart.
        for (size_t a = 0; a < places.size(); ++a)
            for (size_t b = a + 1; b < places.size(); ++b) {
                RECT overlap;
                EXPECT_FALSE(IntersectRect(&overlap, &places[a], &places[b]))
                    << layout.controls[a].className << " " << layout.controls[a].id << " overlaps "
                    << layout.controls[b].className << " " << layout.controls[b].id;
            }
        saveImage(captureWindow(window), "layout-" + std::to_string(dpi) + "-" + layout.name);
    }

    // The readout's four lines lie inside the display's frame: green ink from the top line to
    // the bottom one, none on the frame.
    const Image status = statusPicture(main);
    int top = status.height;
    int bottom = -1;
    for (int y = 0; y < status.height; ++y)
        for (int x = 0; x < status.width; ++x)
            if (status.at(x, y) == 0x00FF00) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0) << "no text on the display";
    EXPECT_GE(top, 2);
    EXPECT_LE(bottom, status.height - 3) << "the last line is cut off";
    EXPECT_GE(bottom - top, scaledBy(8) * 3) << "fewer than four lines of text";
    closeAndExpectExit(player, main);
}

INSTANTIATE_TEST_SUITE_P(Screens, DpiLayout, testing::Values(DWORD{96}, DWORD{144}),
                         [](const testing::TestParamInfo<DWORD>& info) { return "Dpi" + std::to_string(info.param); });

} // namespace
} // namespace zarrow::gui
