/*
 * Builds the sound files the playback tests play and reads the player's state from its main
 * window. Each file is written to a folder under the temp directory and also kept in memory, so a
 * test can compute the expected sound from exactly those bytes. The PlayingTest helpers read the
 * trackbar and the play button and poll them until a wanted state appears. The File menu's
 * Play/Stop label is read by capturing the dropped popup and matching its pixels against the two
 * words drawn in the menu font. hear compares a sink's recording with expected samples,
 * passedOnWhole judges that comparison, and expectHeard repeats a run that the sound server
 * dropped too much of.
 */
#include "tests/win/player_playing.hpp"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "pack/container/container_writer.hpp"
#include "tests/cli/cli_fixtures.hpp"

namespace zarrow::gui {

namespace {

// Called for every file written; when the folder already exists CreateDirectoryA just fails and
// the same path is returned.
std::string soundFolder()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "zrplayer-sound\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

SoundFile writeSoundFile(const std::string& name, std::vector<uint8_t> bytes)
{
    SoundFile file{soundFolder() + name, std::move(bytes)};
    // The stream is a temporary, so it is closed and flushed before the function returns. trunc
    // overwrites any earlier file of the same name.
    std::ofstream(file.path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    return file;
}

} // namespace

SoundFile soundFile(const std::string& name, int streamRateShift, int channels, int frames)
{
    pack::StreamFormat format;
    format.streamRateShift = streamRateShift;
    format.channels = channels;
    format.bandLayout = 0;
    // Each frame holds 8192 << streamRateShift samples per channel. For example, shift 2 with 2
    // channels and 3 frames gives 3 * 32768 * 2 = 196608 samples, at 11025 << 2 = 44100 Hz.
    const int64_t samples = int64_t{frames} * (1 << (streamRateShift + 13)) * channels;
    return writeSoundFile(name, test::zarrowFile(format, frames, test::wavSource(samples, channels),
                                                 11025 << streamRateShift));
}

SoundFile cutShortFile(const std::string& name, const SoundFile& whole)
{
    std::vector<uint8_t> bytes = whole.bytes;
    // Keeps the first 60%, rounded down (10000 bytes become 6000), so the bytes end early while
    // what the file states about its length is kept.
    bytes.resize(bytes.size() * 6 / 10);
    return writeSoundFile(name, std::move(bytes));
}

SoundFile longSoundFile(const std::string& name, int32_t frameCount)
{
    pack::StreamFormat format;
    format.streamRateShift = 0;
    format.channels = 1;
    std::vector<uint8_t> stream = test::soundStream(format, 3);
    // Padded to the least a stream of frameCount frames can take (six bytes a frame), so the
    // header is not refused as claiming more than its stream can hold; the padding holds no
    // frame and plays as silence.
    stream.resize(std::max(stream.size(), size_t{6} * static_cast<size_t>(frameCount) + 16), 0);
    // Same chunk layout as refusedSoundFile's except for the fmtChunk arguments, the file name and
    // the padding.
    const SegmentEntry segment{2, 1, 44, 1000};
    const pack::Chunk chunks[] = {pack::fmtChunk(frameCount * 8192, 0, 1, 0, 11025),
                                  pack::fileChunk(std::span(&segment, 1), "LONG.WAV"),
                                  pack::packedRawChunk(std::vector<uint8_t>(44, 0x20)),
                                  pack::streamChunk(std::span<const uint8_t>(stream))};
    return writeSoundFile(name, pack::writeContainer(chunks));
}

SoundFile refusedSoundFile(const std::string& name)
{
    pack::StreamFormat format;
    format.streamRateShift = 0;
    format.channels = 1;
    const std::vector<uint8_t> stream = test::soundStream(format, 3);
    const SegmentEntry segment{2, 1, 44, 1000};
    // Unlike longSoundFile's, the fmtChunk claims exactly three frames with a different third
    // argument, and the stream is not padded.
    const pack::Chunk chunks[] = {pack::fmtChunk(3 * 8192, 0, 3, 0, 11025),
                                  pack::fileChunk(std::span(&segment, 1), "THREE.WAV"),
                                  pack::packedRawChunk(std::vector<uint8_t>(44, 0x20)),
                                  pack::streamChunk(std::span<const uint8_t>(stream))};
    return writeSoundFile(name, pack::writeContainer(chunks));
}

HWND PlayingTest::positionBarOf(HWND mainWindow)
{
    // The first trackbar among the children is taken as the position bar.
    for (HWND child : children(mainWindow))
        if (className(child) == TRACKBAR_CLASSA)
            return child;
    return nullptr;
}

int PlayingTest::barPosition(HWND mainWindow)
{
    return static_cast<int>(SendMessageA(positionBarOf(mainWindow), TBM_GETPOS, 0, 0));
}

int PlayingTest::barMaximum(HWND mainWindow)
{
    return static_cast<int>(SendMessageA(positionBarOf(mainWindow), TBM_GETRANGEMAX, 0, 0));
}

std::string PlayingTest::playButtonText(HWND mainWindow) { return windowText(childById(mainWindow, kPlayButton)); }

namespace {

uint32_t systemColour(int index)
{
    // Repacks COLORREF's red-green-blue bytes into the 0xRRGGBB form that the Image pixels are
    // compared in.
    const COLORREF c = GetSysColor(index);
    return uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
}

// The pixels of a picture that differ from its background, cut to their bounding box, as rows of
// 0 and 1.
std::vector<std::string> inkOf(const Image& image, int top, int bottom, uint32_t background)
{
    // The bounds start inverted, so a picture with no ink in rows [top, bottom) gives an empty
    // vector. Cropping to the bounding box makes the result independent of where the text was
    // drawn.
    int left = image.width, right = -1, first = bottom, last = top - 1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                first = std::min(first, y);
                last = std::max(last, y);
            }
    std::vector<std::string> ink;
    for (int y = first; y <= last; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x)
            row += image.at(x, y) != background ? '1' : '0';
        ink.push_back(row);
    }
    return ink;
}

// A menu item's text as the menu draws it: the menu font, in the menu's colours.
std::vector<std::string> menuTextInk(const char* text)
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // The text goes at (10, 10) on a 120 by 40 menu-coloured canvas; only its cropped ink is used,
    // so the offset does not matter.
    const Image picture = drawImage(120, 40, [&](HDC dc) {
        RECT all{0, 0, 120, 40};
        const HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_MENU));
        FillRect(dc, &all, background);
        DeleteObject(background);
        const HFONT font = CreateFontIndirectA(&metrics.lfMenuFont);
        const HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        TextOutA(dc, 10, 10, text, lstrlenA(text));
        SelectObject(dc, old);
        DeleteObject(font);
    });
    return inkOf(picture, 0, picture.height, systemColour(COLOR_MENU));
}

} // namespace

std::string PlayingTest::playMenuText(PlayerProcess& player, HWND mainWindow)
{
    // Dropped by keyboard, the File menu shows Open (highlighted), Play, a separator and Exit.
    PostMessageA(mainWindow, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    HWND popup = nullptr;
    waitUntil([&] { return (popup = findTopWindow(player.id(), "#32768", nullptr)) != nullptr; });
    if (!popup)
        return "?";
    // Gives the popup time to paint before it is captured.
    Sleep(200);
    const Image menu = captureWindow(popup);
    // Two Escapes: the first closes the popup and the second leaves the menu bar, so the window
    // takes input again.
    PostMessageA(mainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(mainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    waitUntil([&] { return !IsWindowVisible(popup); }, 5000);
    settle(mainWindow);

    // Inside the popup's frame, the Play item is the second band of rows that hold anything
    // but the menu's background.
    const uint32_t background = systemColour(COLOR_MENU);
    // Blanking the frame keeps the border out of the bands and ensures the last rows are
    // background, so every band is closed in the loop below.
    const int inset = 4;
    Image inside = menu;
    for (int y = 0; y < inside.height; ++y)
        for (int x = 0; x < inside.width; ++x)
            if (x < inset || x >= inside.width - inset || y < inset || y >= inside.height - inset)
                inside.pixels[static_cast<size_t>(y) * inside.width + x] = background;
    // Each band runs from its first marked row up to, but not including, the next unmarked row.
    std::vector<std::pair<int, int>> bands;
    int start = -1;
    for (int y = 0; y < inside.height; ++y) {
        bool marked = false;
        for (int x = 0; x < inside.width && !marked; ++x)
            marked = inside.at(x, y) != background;
        if (marked && start < 0)
            start = y;
        if (!marked && start >= 0) {
            bands.emplace_back(start, y);
            start = -1;
        }
    }
    if (bands.size() < 2)
        return "?";
    // The item's label, without its key ("Space") in the column to the right: the ink up to the
    // first wide gap.
    constexpr int kGap = 8;
    // If no run of kGap blank columns follows the label, nothing is blanked and the key's ink
    // stays in the box, so the match fails.
    int left = -1;
    int blank = 0;
    for (int x = 0; x < inside.width; ++x) {
        bool marked = false;
        for (int y = bands[1].first; y < bands[1].second && !marked; ++y)
            marked = inside.at(x, y) != background;
        if (marked) {
            left = left < 0 ? x : left;
            blank = 0;
        } else if (left >= 0 && ++blank == kGap) {
            for (int y = 0; y < inside.height; ++y)
                for (int rest = x; rest < inside.width; ++rest)
                    inside.pixels[static_cast<size_t>(y) * inside.width + rest] = background;
            break;
        }
    }
    const auto ink = inkOf(inside, bands[1].first, bands[1].second, background);
    // The ink must equal the drawn word pixel for pixel. When neither word matches, the menu
    // picture is saved under the test's name and "?" is returned.
    for (const char* text : {"Play", "Stop"})
        if (ink == menuTextInk(text))
            return text;
    saveImage(menu, std::string("file-menu-unread-") +
                        testing::UnitTest::GetInstance()->current_test_info()->name());
    return "?";
}

bool PlayingTest::waitForButton(HWND mainWindow, const char* text, DWORD timeoutMs)
{
    return waitUntil([&] { return playButtonText(mainWindow) == text; }, timeoutMs);
}

bool PlayingTest::waitForBar(HWND mainWindow, int frame, DWORD timeoutMs)
{
    return waitUntil([&] { return barPosition(mainWindow) >= frame; }, timeoutMs);
}

bool PlayingTest::waitForRunEnd(HWND mainWindow, DWORD timeoutMs)
{
    // A paused run also shows Play, so the bar being back at 0 is what marks the run's end.
    return waitUntil([&] { return playButtonText(mainWindow) == "Play" && barPosition(mainWindow) == 0; }, timeoutMs);
}

void PlayingTest::dragThumbTo(HWND mainWindow, int frame)
{
    const HWND bar = positionBarOf(mainWindow);
    const auto bar_ = reinterpret_cast<LPARAM>(bar);
    // While the thumb is held the player leaves the bar alone; what it posted before is
    // handled before the thumb moves.
    SendMessageA(mainWindow, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 0), bar_);
    settle(mainWindow);
    SendMessageA(bar, TBM_SETPOS, TRUE, frame);
    // The position travels in the high word of wParam, so only the low 16 bits of frame reach the
    // player.
    SendMessageA(mainWindow, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, frame & 0xFFFF), bar_);
    SendMessageA(mainWindow, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), bar_);
}

PlayingTest::HeardRun PlayingTest::hear(const SinkRecording& sink, std::vector<int16_t> expected)
{
    HeardRun run{sink.recorded(), std::move(expected), {}};
    // The tolerance is a tenth of a second of frames, for example 4410 at 44100 Hz.
    run.heard = compareSound(run.recorded, run.expected, sink.channels(), sink.rate() / 10);
    return run;
}

bool PlayingTest::passedOnWhole(const SoundComparison& heard, const SinkRecording& sink, bool toTheEnd)
{
    const int64_t tenth = sink.rate() / 10;
    // At 44100 Hz, passing takes a start within 4410 frames, no skip or repeat longer than 4410
    // frames, and at most 5% of the expected frames skipped. When toTheEnd is set, the last frame
    // must also be within 441 frames of the end.
    return heard.failure.empty() && heard.firstFrame <= tenth && heard.largestSkip <= tenth &&
           heard.largestRepeat <= tenth && heard.skippedFrames <= heard.expectedFrames / 20 &&
           (!toTheEnd || heard.lastFrame >= heard.expectedFrames - sink.rate() / 100);
}

PlayingTest::HeardRun PlayingTest::expectHeard(const SinkRecording& sink,
                                               const std::function<HeardRun(int attempt)>& run, bool toTheEnd)
{
    // Only a run that compared without failure yet fell short of passedOnWhole is played again. A
    // test failure or a comparison failure ends the loop at once, and the attempt number lets the
    // caller expect one more decoder set-up each time.
    constexpr int kAttempts = 3;
    HeardRun last;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        last = run(attempt);
        std::printf("      %s: %s\n", sink.sinkName().c_str(), last.heard.summary().c_str());
        if (testing::Test::HasFailure() || !last.heard.failure.empty() || passedOnWhole(last.heard, sink, toTheEnd))
            break;
        std::printf("      the sound server dropped too much of that run; playing it again\n");
    }
    EXPECT_EQ(last.heard.failure, "") << last.heard.summary();
    EXPECT_TRUE(passedOnWhole(last.heard, sink, toTheEnd))
        << "the sound server dropped too much of every run: " << last.heard.summary();
    if (testing::Test::HasFailure()) {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised test names contain '/', which is replaced so the names can be used for the
        // saved sound files.
        std::replace(name.begin(), name.end(), '/', '-');
        keepSound(last.recorded, name + "-recorded");
        keepSound(last.expected, name + "-expected");
    }
    return last;
}

} // namespace zarrow::gui
