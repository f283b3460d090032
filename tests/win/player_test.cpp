#include "tests/win/player_test.hpp"

#include <vector>

namespace zarrow::gui {

HWND PlayerTest::mainWindowOf(PlayerProcess& player)
{
    const HWND window = player.waitForMainWindow();
    if (window)
        settle(window);
    return window;
}

void PlayerTest::closeAndExpectExit(PlayerProcess& player, HWND mainWindow)
{
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    const auto code = player.waitForExit();
    ASSERT_TRUE(code.has_value()) << "the player did not end";
    EXPECT_EQ(*code, 0u);
}

bool PlayerTest::playButtonEnabled(HWND mainWindow) { return IsWindowEnabled(childById(mainWindow, kPlayButton)); }

namespace {

// Horizontal bands of rows that hold anything but the menu's own background; a gap of one or
// two rows (between a text and its mnemonic's underline) does not end a band.
std::vector<std::pair<int, int>> itemBands(const Image& menu, uint32_t background)
{
    std::vector<std::pair<int, int>> bands;
    const int inset = 4; // the popup's frame
    int start = -1;
    for (int y = inset; y < menu.height - inset; ++y) {
        bool marked = false;
        for (int x = inset; x < menu.width - inset && !marked; ++x)
            marked = menu.at(x, y) != background;
        if (marked && start < 0) {
            if (!bands.empty() && y - bands.back().second <= 2) {
                start = bands.back().first;
                bands.pop_back();
            } else {
                start = y;
            }
        }
        if (!marked && start >= 0) {
            bands.emplace_back(start, y);
            start = -1;
        }
    }
    if (start >= 0)
        bands.emplace_back(start, menu.height - inset);
    return bands;
}

// Whether the band holds this colour inside the popup's frame.
bool bandHas(const Image& menu, std::pair<int, int> band, uint32_t colour)
{
    for (int y = band.first; y < band.second; ++y)
        for (int x = 4; x < menu.width - 4; ++x)
            if (menu.at(x, y) == colour)
                return true;
    return false;
}

uint32_t systemColour(int index)
{
    const COLORREF c = GetSysColor(index);
    return uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
}

} // namespace

bool PlayerTest::playMenuItemEnabled(PlayerProcess& player, HWND mainWindow)
{
    // Dropped by keyboard the File menu lists Open (highlighted), Play, a separator and Exit.
    PostMessageA(mainWindow, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    HWND popup = nullptr;
    waitUntil([&] { return (popup = findTopWindow(player.id(), "#32768", nullptr)) != nullptr; });
    EXPECT_TRUE(popup) << "the File menu did not drop down";
    if (!popup)
        return false;
    Sleep(200);
    const Image menu = captureWindow(popup);
    static int pictures = 0;
    saveImage(menu, "file-menu-" + std::to_string(++pictures));
    PostMessageA(mainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(mainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(waitUntil([&] { return !IsWindowVisible(popup); }, 5000));
    settle(mainWindow);

    const auto bands = itemBands(menu, systemColour(COLOR_MENU));
    EXPECT_EQ(bands.size(), 5u) << "Open, Play, End run, separator, Exit";
    if (bands.size() != 5)
        return false;
    // An enabled item's text is in the menu's text colour; a disabled one's is grey.
    const bool black = bandHas(menu, bands[1], systemColour(COLOR_MENUTEXT));
    const bool grey = bandHas(menu, bands[1], 0x808080);
    EXPECT_NE(black, grey) << "the Play item is drawn neither plainly enabled nor plainly grey";
    EXPECT_EQ(bandHas(menu, bands[2], systemColour(COLOR_MENUTEXT)), black) << "End run is enabled as Play is";
    return black;
}

void PlayerTest::placeMainWindowInTheClear()
{
    // The Equalizer and Play list windows open to the right of it and below it, where they fit.
    writeNumber(HKEY_LOCAL_MACHINE, std::string(kSettingsPath) + "\\main", "X", 480);
    writeNumber(HKEY_LOCAL_MACHINE, std::string(kSettingsPath) + "\\main", "Y", 420);
}

Image PlayerTest::statusPicture(HWND mainWindow)
{
    settle(mainWindow);
    for (HWND child : children(mainWindow))
        if (className(child) == "ZR_Stat")
            return captureWindow(child);
    ADD_FAILURE() << "no status display";
    return {};
}

void PlayerTest::openThroughDialog(PlayerProcess& player, HWND mainWindow, const std::string& path, int command)
{
    postCommand(mainWindow, command);
    HWND dialog = nullptr;
    waitUntil([&] { return (dialog = findTopWindow(player.id(), "#32770", "Open file for playing")) != nullptr; });
    ASSERT_TRUE(dialog) << "no Open dialog";
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), mainWindow);
    if (path.empty()) {
        ASSERT_TRUE(pressAndWaitGone(dialog, IDCANCEL));
    } else {
        // The name field: an edit inside the name combo box (cmb13).
        const HWND nameBox = childById(dialog, 0x47C);
        ASSERT_TRUE(nameBox);
        HWND edit = FindWindowExA(nameBox, nullptr, "ComboBox", nullptr);
        edit = FindWindowExA(edit ? edit : nameBox, nullptr, "Edit", nullptr);
        ASSERT_TRUE(edit);
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        ASSERT_TRUE(pressAndWaitGone(dialog, IDOK));
    }
    settle(mainWindow);
}

} // namespace zarrow::gui
