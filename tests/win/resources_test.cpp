// The program file's resources as the system reads them: the menu "MAINMENU", the Options
// dialog template 102 and the two icons.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/win/player_process.hpp"

namespace zarrow::gui {
namespace {

// Loads the player's executable as a data file, so its resources can be read without running its
// code; TearDown releases it.
class Resources : public testing::Test {
protected:
    void SetUp() override
    {
        module_ = LoadLibraryExA(playerPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(module_);
    }
    void TearDown() override { FreeLibrary(module_); }
    HMODULE module_ = nullptr;
};

// One menu entry as the tests compare it: its text with mnemonic and accelerator, and its command
// id.
struct MenuLine {
    std::string text; // "-" for a separator
    UINT id;          // 0 for a popup or separator
};

// Lists a menu's entries in position order; popups and separators carry id 0, so only command
// items are compared by id.
std::vector<MenuLine> menuLines(HMENU menu)
{
    std::vector<MenuLine> lines;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Starts empty so an entry whose text cannot be read yields an empty string.
        char text[64] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        const bool separator = GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR;
        const bool popup = GetSubMenu(menu, i) != nullptr;
        lines.push_back({separator ? "-" : text, separator || popup ? 0 : GetMenuItemID(menu, i)});
    }
    return lines;
}

// Equality and PrintTo let gtest compare vectors of lines and print both sides when they differ.
bool operator==(const MenuLine& a, const MenuLine& b) { return a.text == b.text && a.id == b.id; }
void PrintTo(const MenuLine& line, std::ostream* out) { *out << '"' << line.text << "\" " << line.id; }

TEST_F(Resources, MainMenu)
{
    const HMENU menu = LoadMenuA(module_, "MAINMENU");
    ASSERT_TRUE(menu);
    // The menu bar holds three popups, compared by text only.
    EXPECT_EQ(menuLines(menu), (std::vector<MenuLine>{{"&File", 0}, {"&Window", 0}, {"&Help", 0}}));
    // These ids are the ones the GUI tests post: kMenuOpen 210, kMenuPlay 216, kMenuExit 211, and
    // kMenuOptions 215 below.
    EXPECT_EQ(menuLines(GetSubMenu(menu, 0)), (std::vector<MenuLine>{{"&Open\tCtrl+O", 210}, {"P&lay\tSpace", 216},
                                                                     {"&End run\tEsc", 220}, {"-", 0}, {"E&xit", 211}}));
    EXPECT_EQ(menuLines(GetSubMenu(menu, 1)), (std::vector<MenuLine>{{"&Equalizer", 212}, {"&Play list", 213},
                                                                     {"-", 0}, {"Optio&ns", 215}}));
    EXPECT_EQ(menuLines(GetSubMenu(menu, 2)), (std::vector<MenuLine>{{"&About...", 217}, {"&Contact...", 218},
                                                                     {"&Bugs...", 219}}));
    DestroyMenu(menu);
}

// Reads a classic DLGTEMPLATE: header, then items aligned to four bytes.
class TemplateReader {
public:
    explicit TemplateReader(const uint8_t* data) : at_(data) {}
    // Uses memcpy so fields at any offset read correctly; values come in the machine's byte order.
    uint32_t dword() { uint32_t v; std::memcpy(&v, at_, 4); at_ += 4; return v; }
    uint16_t word() { uint16_t v; std::memcpy(&v, at_, 2); at_ += 2; return v; }
    int16_t shortValue() { return static_cast<int16_t>(word()); }
    // A string or an ordinal (0xFFFF then a number, given as "#n").
    std::string nameOrOrdinal()
    {
        // For example, the words 0xFFFF, 0x0080 read as "#128", the words 'O', 'K', 0 read as
        // "OK", and a lone 0 gives an empty string.
        uint16_t first = word();
        if (first == 0xFFFF) {
            std::string ordinal = "#";
            ordinal += std::to_string(word());
            return ordinal;
        }
        std::string text;
        // Each UTF-16 unit is narrowed to one char, which keeps the ASCII names compared here
        // intact.
        for (; first; first = word())
            text.push_back(static_cast<char>(first));
        return text;
    }
    // Rounds the offset from base up to a multiple of four: 22 becomes 24, and 24 stays 24.
    void align(const uint8_t* base) { at_ = base + ((at_ - base + 3) & ~3); }

private:
    const uint8_t* at_;
};

// One control from the template, with position and size in dialog units and class and text as
// nameOrOrdinal reads them.
struct DialogItem {
    uint32_t style;
    int16_t x, y, cx, cy;
    uint16_t id;
    std::string className;
    std::string text;
};

bool operator==(const DialogItem& a, const DialogItem& b)
{
    return a.style == b.style && a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy && a.id == b.id &&
           a.className == b.className && a.text == b.text;
}
// Prints the style in hex so a differing flag is readable in a failure.
void PrintTo(const DialogItem& i, std::ostream* out)
{
    *out << i.id << " " << i.className << " \"" << i.text << "\" style " << std::hex << i.style << std::dec << " at "
         << i.x << "," << i.y << " " << i.cx << "x" << i.cy;
}

TEST_F(Resources, OptionsDialogTemplate)
{
    // Dialog 102 is looked up by ordinal, and its template is read straight from the locked
    // resource memory.
    const HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(102), reinterpret_cast<LPCSTR>(RT_DIALOG));
    ASSERT_TRUE(found);
    const auto* base = static_cast<const uint8_t*>(LockResource(LoadResource(module_, found)));
    TemplateReader read(base);
    // Header order: style, extended style, item count, then the dialog's x, y, width and height in
    // dialog units.
    EXPECT_EQ(read.dword(), static_cast<uint32_t>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                                  DS_SETFONT));
    EXPECT_EQ(read.dword(), 0u); // extended style
    const uint16_t count = read.word();
    EXPECT_EQ(read.shortValue(), 12);
    EXPECT_EQ(read.shortValue(), 40);
    EXPECT_EQ(read.shortValue(), 236);
    EXPECT_EQ(read.shortValue(), 108);
    EXPECT_EQ(read.nameOrOrdinal(), ""); // no menu
    EXPECT_EQ(read.nameOrOrdinal(), ""); // the standard dialog class
    EXPECT_EQ(read.nameOrOrdinal(), "Options");
    // With DS_SETFONT the point size and face name follow the title.
    EXPECT_EQ(read.word(), 8);
    EXPECT_EQ(read.nameOrOrdinal(), "MS Sans Serif");

    // Every control shares the child and visible styles; the rest differ per item.
    const uint32_t base_ = WS_CHILD | WS_VISIBLE;
    const std::vector<DialogItem> expected = {
        {base_ | BS_DEFPUSHBUTTON | WS_TABSTOP, 171, 64, 50, 14, 1, "BUTTON", "OK"},
        {base_ | BS_PUSHBUTTON | WS_TABSTOP, 171, 82, 50, 14, 2, "BUTTON", "Cancel"},
        {base_ | BS_GROUPBOX, 79, 4, 74, 96, 108, "BUTTON", "File Options"},
        {base_ | BS_AUTOCHECKBOX | WS_TABSTOP, 16, 56, 44, 12, 105, "BUTTON", "Mono"},
        {base_ | BS_AUTOCHECKBOX | WS_TABSTOP, 84, 14, 60, 12, 106, "BUTTON", "Unpack to file"},
        {base_ | BS_GROUPBOX, 8, 4, 58, 69, 109, "BUTTON", "Output"},
        {base_ | BS_AUTORADIOBUTTON | WS_GROUP, 16, 14, 44, 12, 111, "BUTTON", "11025"},
        {base_ | BS_AUTORADIOBUTTON | WS_TABSTOP, 16, 28, 44, 12, 112, "BUTTON", "22050"},
        {base_ | BS_AUTORADIOBUTTON | WS_TABSTOP, 16, 42, 44, 12, 113, "BUTTON", "44100"},
        {base_ | BS_AUTORADIOBUTTON | WS_GROUP, 94, 28, 48, 12, 114, "BUTTON", "Original"},
        {base_ | BS_AUTORADIOBUTTON | WS_TABSTOP, 94, 42, 48, 12, 115, "BUTTON", ".WAV 8bit"},
        {base_ | BS_AUTORADIOBUTTON | WS_TABSTOP, 94, 56, 48, 12, 116, "BUTTON", ".WAV 16bit"},
        {base_ | BS_AUTORADIOBUTTON | WS_TABSTOP, 94, 70, 48, 12, 117, "BUTTON", ".AU"},
        {base_ | BS_AUTOCHECKBOX | WS_TABSTOP, 94, 84, 44, 12, 107, "BUTTON", "Ask name"},
        {base_ | BS_GROUPBOX, 165, 4, 62, 54, 110, "BUTTON", "Priority"},
        {base_ | BS_AUTORADIOBUTTON | WS_GROUP, 172, 14, 44, 12, 118, "BUTTON", "Normal"},
        {base_ | BS_AUTORADIOBUTTON | WS_TABSTOP, 172, 28, 44, 12, 119, "BUTTON", "High"},
        {base_ | BS_AUTORADIOBUTTON | WS_TABSTOP, 172, 42, 44, 12, 120, "BUTTON", "Highest"},
    };
    // Stops on a count mismatch, so the loop never reads items the expected list does not
    // describe.
    ASSERT_EQ(count, expected.size());
    std::vector<DialogItem> items;
    for (uint16_t i = 0; i < count; ++i) {
        // Each item begins on a four-byte boundary measured from the template's start.
        read.align(base);
        DialogItem item{};
        item.style = read.dword();
        read.dword(); // extended style
        item.x = read.shortValue();
        item.y = read.shortValue();
        item.cx = read.shortValue();
        item.cy = read.shortValue();
        item.id = read.word();
        item.className = read.nameOrOrdinal();
        item.text = read.nameOrOrdinal();
        // The word after the text gives the size of creation data; every item here is expected to
        // have none.
        const uint16_t extra = read.word();
        EXPECT_EQ(extra, 0);
        items.push_back(item);
    }
    EXPECT_EQ(items, expected);
}

// Callback for EnumResourceNamesA: appends each group's numeric id to the vector passed in the
// last argument, or -1 for a group named by a string; returning TRUE continues the enumeration.
BOOL CALLBACK collectIconGroup(HMODULE, LPCSTR, LPSTR name, LONG_PTR found)
{
    reinterpret_cast<std::vector<int>*>(found)->push_back(
        IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : -1);
    return TRUE;
}

TEST_F(Resources, IconsInOrder)
{
    // The window's icon is the first icon group, the documents' the second ("path,1").
    std::vector<int> groups;
    EnumResourceNamesA(module_, reinterpret_cast<LPCSTR>(RT_GROUP_ICON), collectIconGroup,
                       reinterpret_cast<LONG_PTR>(&groups));
    // The comparison is order-sensitive, so 140 must be enumerated before 141.
    EXPECT_EQ(groups, (std::vector<int>{140, 141}));
    for (int id : {140, 141})
        for (int size : {32, 16}) {
            // Loads each group at both sizes; a null handle fails the expectation for that id and
            // size.
            const HANDLE icon = LoadImageA(module_, MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0);
            EXPECT_TRUE(icon) << id << " at " << size;
            DestroyIcon(static_cast<HICON>(icon));
        }
}

} // namespace
} // namespace zarrow::gui
