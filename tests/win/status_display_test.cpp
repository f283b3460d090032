// The status display as it stands on the screen, compared pixel for pixel with the readout
// drawn here from the text it should show: black inside a sunken frame, green text in the
// program's 8-high "MS Sans Serif".

#include "tests/win/player_test.hpp"

#include <cstring>

#include <commctrl.h>
#include "tests/win/zr_fixtures.hpp"

namespace zarrow::gui {
namespace {

HFONT readoutFont()
{
    LOGFONTA font{};
    font.lfHeight = 8;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfClipPrecision = 4;
    font.lfQuality = DRAFT_QUALITY;
    font.lfPitchAndFamily = FF_SWISS;
    lstrcpyA(font.lfFaceName, "MS Sans Serif");
    return CreateFontIndirectA(&font);
}

Image expectedReadout(const Image& like, const std::string& text)
{
    return drawImage(like.width, like.height, [&](HDC dc) {
        RECT area{0, 0, like.width, like.height};
        const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FillRect(dc, &area, black);
        DeleteObject(black);
        DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        const HFONT font = readoutFont();
        const HGDIOBJ old = SelectObject(dc, font);
        SetTextColor(dc, RGB(0, 255, 0));
        SetBkColor(dc, RGB(0, 0, 0));
        RECT lines{2, 2, like.width - 2, like.height - 2};
        // The text is UTF-8 (the harness's code page); drawn wide, as the narrow call would read
        // it in the font's code page.
        DrawTextW(dc, wideFromUtf8(text).c_str(), -1, &lines, DT_EXPANDTABS | DT_NOPREFIX);
        SelectObject(dc, old);
        DeleteObject(font);
    });
}

// Compares the display with the readout of text; keeps both pictures when they differ.
void expectReadout(HWND main, const std::string& text, const std::string& name)
{
    const Image shown = PlayerTest::statusPicture(main);
    const Image expected = expectedReadout(shown, text);
    ASSERT_EQ(shown.width, 204);
    ASSERT_EQ(shown.height, 60);
    const int differing = differingPixels(shown, expected);
    saveImage(shown, "status-" + name);
    if (differing) {
        saveImage(expected, "status-" + name + "-expected");
        ADD_FAILURE() << differing << " pixels differ from the readout of \"" << text << "\"";
    }
}

// The readout is not drawn in one colour by accident: it has green text on black.
TEST(StatusReadoutPicture, HasGreenTextOnBlack)
{
    const Image image = expectedReadout(Image{204, 60, {}}, "No file");
    int green = 0;
    int black = 0;
    for (uint32_t pixel : image.pixels) {
        green += pixel == 0x00FF00;
        black += pixel == 0;
    }
    EXPECT_GT(green, 20);
    EXPECT_GT(black, 204 * 60 / 2);
}

class StatusDisplay : public PlayerTest {
public:
    void SetUp() override
    {
        PlayerTest::SetUp();
        placeMainWindowInTheClear();
    }
};

TEST_F(StatusDisplay, NoFile)
{
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    expectReadout(main, "No file", "no-file");
    closeAndExpectExit(player, main);
}

struct ScrollStep {
    int request;
    int thumb;
    const char* position; // what the position line shows afterwards
};

TEST_F(StatusDisplay, StreamReadoutFollowsThePositionBar)
{
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    openThroughDialog(player, main, fixtures().hundredFrames);
    const std::string details = "\n44100Hz   stereo   107kbit/sec\n1 min 14 sec\nPosition\t: ";
    expectReadout(main, "hundred.zr" + details + "0:00\n", "hundred-frames");

    const HWND bar = FindWindowExA(main, nullptr, "msctls_trackbar32", nullptr);
    ASSERT_TRUE(bar);
    EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMAX, 0, 0), 100);

    // Each frame lasts 32768 / 44100 s; the position shows the start of the frame played next.
    const ScrollStep steps[] = {
        {TB_THUMBPOSITION, 57, "0:42"},
        {TB_LINEUP, 0, "0:41"},       // frame 56
        {TB_PAGEDOWN, 0, "0:42"},     // 57
        {TB_LINEDOWN, 0, "0:43"},     // 58
        {TB_PAGEUP, 0, "0:42"},       // 57
        {TB_THUMBTRACK, 90, "0:42"},  // dragging: no seek
        {TB_ENDTRACK, 0, "0:42"},
        {TB_BOTTOM, 0, "1:13"},       // the last frame, 99
        {TB_LINEDOWN, 0, "1:14"},     // 100: one past the last is allowed
        {TB_PAGEDOWN, 0, "1:14"},     // and no further
        {TB_TOP, 0, "0:00"},
        {TB_LINEUP, 0, "0:00"},       // not below 0
        {TB_THUMBPOSITION, 100, "1:14"},
        {TB_TOP, 0, "0:00"},
    };
    for (const ScrollStep& step : steps) {
        SCOPED_TRACE(std::to_string(step.request) + " " + std::to_string(step.thumb));
        if (step.request == TB_THUMBTRACK || step.request == TB_THUMBPOSITION)
            SendMessageA(bar, TBM_SETPOS, TRUE, step.thumb); // where the user has put the thumb
        SendMessageA(main, WM_HSCROLL, MAKEWPARAM(step.request, step.thumb), reinterpret_cast<LPARAM>(bar));
        std::string picture = "position-";
        picture += step.position;
        picture[picture.find(':')] = '-';
        expectReadout(main, "hundred.zr" + details + step.position + "\n", picture);
    }

    // A file that is not a Zarrow file takes the name away; the stream lines stay as they were.
    openThroughDialog(player, main, fixtures().notRiff);
    const MessageBoxSeen box = waitForMessageBox(player.id());
    ASSERT_TRUE(pressAndWaitGone(box.window, IDOK));
    expectReadout(main, details + "0:00\n", "after-invalid-file");
    closeAndExpectExit(player, main);
}

// While a file plays, the position line follows it by itself: the display is not repainted
// from outside, only captured as it stands on the screen.
TEST_F(StatusDisplay, PositionMovesWhilePlaying)
{
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    openThroughDialog(player, main, fixtures().hundredFrames);
    postCommand(main, kPlayButton);
    ASSERT_TRUE(waitUntil([&] { return windowText(childById(main, kPlayButton)) == "Stop"; })) << "no run";
    const HWND bar = FindWindowExA(main, nullptr, "msctls_trackbar32", nullptr);
    ASSERT_TRUE(bar);
    // Frame 5 starts at 3.7 s.
    ASSERT_TRUE(waitUntil([&] { return SendMessageA(bar, TBM_GETPOS, 0, 0) >= 5; }, 15000)) << "the bar stands still";
    const Image shown = statusPicture(main);
    saveImage(shown, "status-while-playing");
    const std::string details = "hundred.zr\n44100Hz   stereo   107kbit/sec\n1 min 14 sec\nPosition\t: 0:0";
    int seconds = -1;
    for (int s = 0; s <= 9 && seconds < 0; ++s)
        if (differingPixels(shown, expectedReadout(shown, details + std::to_string(s) + "\n")) == 0)
            seconds = s;
    ASSERT_GE(seconds, 0) << "the display shows no position of the first 10 s";
    EXPECT_GE(seconds, 3) << "the position line was not repainted while playing";
    closeAndExpectExit(player, main);
}

// A name in another script than the system's code page, chosen in the Open dialog, shows as
// it is named.
TEST_F(StatusDisplay, NamesInAnyScriptAreShownAsNamed)
{
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    const std::string details = "\n44100Hz   stereo   107kbit/sec\n1 min 14 sec\nPosition\t: 0:00\n";
    const struct {
        const char* label;
        const char* name;
    } names[] = {{"cyrillic", "Сто кадров.zr"}, {"japanese", "百フレーム.zr"}, {"emoji", "hundred 🎵.zr"}};
    for (const auto& named : names) {
        const std::string path = fixtures().folder + named.name;
        ASSERT_TRUE(CopyFileA(fixtures().hundredFrames.c_str(), path.c_str(), FALSE)) << named.label;
        openThroughDialog(player, main, path);
        expectReadout(main, named.name + details, std::string("name-") + named.label);
    }
    closeAndExpectExit(player, main);
}

TEST_F(StatusDisplay, RateOfZeroShowsDashes)
{
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    openThroughDialog(player, main, fixtures().rateZero);
    expectReadout(main, "ratezero.zr\n0Hz   stereo   --kbit/sec\n-- min -- sec\nPosition\t: -:--\n", "rate-zero");
    closeAndExpectExit(player, main);
}

// A file named on the command line shows its whole path; one too wide for the display keeps
// its beginning and its file name around an ellipsis.
TEST_F(StatusDisplay, WidePathIsShortenedInTheMiddle)
{
    const std::string path = fixtures().hundredFrames;
    PlayerProcess player(path);
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);

    std::string fitted = path + std::string(4, '\0');
    const Image blank = drawImage(200, 20, [&](HDC dc) {
        const HFONT font = readoutFont();
        const HGDIOBJ old = SelectObject(dc, font);
        RECT line{0, 0, 200, 20}; // the display's width inside its frame
        DrawTextA(dc, fitted.data(), -1, &line,
                  DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
        SelectObject(dc, old);
        DeleteObject(font);
    });
    fitted.resize(std::strlen(fitted.c_str()));
    EXPECT_NE(fitted, path) << "the fixture's path should be too wide for the display";
    EXPECT_NE(fitted.find("..."), std::string::npos);
    EXPECT_EQ(fitted.substr(fitted.size() - 10), "hundred.zr");
    expectReadout(main, fitted + "\n44100Hz   stereo   107kbit/sec\n1 min 14 sec\nPosition\t: 0:00\n", "wide-path");
    closeAndExpectExit(player, main);
}

} // namespace
} // namespace zarrow::gui
