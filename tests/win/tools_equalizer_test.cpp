// The Equalizer window: its layout, the band settings behind its thumbs, Reset, its place, and
// a band change heard while a file plays.

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

#include "pack/container/container_writer.hpp"
#include "pack/stream/stream_writer.hpp"
#include "tests/cli/cli_fixtures.hpp"
#include "tests/win/player_playing.hpp"
#include "tests/win/tools_support.hpp"

namespace zarrow::gui {
namespace {

using Bands = std::array<uint32_t, 11>;

void storeBands(const Bands& bands)
{
    for (size_t i = 0; i < bands.size(); ++i)
        storeSetting("equalizer", std::to_string(i).c_str(), bands[i]);
}

Bands storedBands()
{
    Bands bands{};
    for (size_t i = 0; i < bands.size(); ++i)
        bands[i] = static_cast<uint32_t>(storedSetting("equalizer", std::to_string(i).c_str()));
    return bands;
}

HWND bandBar(HWND equalizer, int band) { return childById(equalizer, kFirstBand + band - 2); }
int thumbOf(HWND bar) { return static_cast<int>(SendMessageA(bar, TBM_GETPOS, 0, 0)); }

class EqualizerWindow : public PlayerTest {
protected:
    // Starts the player with only the Equalizer open; its main window and the Equalizer.
    static std::pair<HWND, HWND> startWithEqualizer(PlayerProcess& player)
    {
        const HWND main = mainWindowOf(player);
        return {main, main ? waitForWindowOfClass(player.id(), "ZR_Equalizer") : nullptr};
    }
};

TEST_F(EqualizerWindow, OpensAtItsPlaceWithEachThumbAt29MinusItsValue)
{
    const Bands bands{20, 30, 0, 1, 5, 13, 26, 28, 29, 44, 255};
    storeBands(bands);
    storeToolWindowsShown(true, false);
    storeSetting("equalizer", "X", 300);
    storeSetting("equalizer", "Y", 250);
    PlayerProcess player;
    const auto [main, equalizer] = startWithEqualizer(player);
    ASSERT_TRUE(main);
    ASSERT_TRUE(equalizer) << "no Equalizer window";

    expectToolWindow(equalizer, main, {"Equalizer", {300, 250}, 196, 78});

    const HWND reset = childById(equalizer, kResetButton);
    ASSERT_TRUE(reset);
    EXPECT_EQ(windowText(reset), "Reset");
    EXPECT_EQ(windowStyle(reset) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    const RECT resetPlace = placeInParent(reset);
    EXPECT_EQ((std::array<LONG, 4>{resetPlace.left, resetPlace.top, resetPlace.right, resetPlace.bottom}),
              (std::array<LONG, 4>{4, 58, 186, 76}));
    for (int band = 2; band <= 10; ++band) {
        SCOPED_TRACE(band);
        const HWND bar = bandBar(equalizer, band);
        ASSERT_TRUE(bar);
        EXPECT_EQ(className(bar), "msctls_trackbar32");
        EXPECT_EQ(windowStyle(bar) & (TBS_VERT | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP),
                  TBS_VERT | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP);
        const RECT barPlace = placeInParent(bar);
        EXPECT_EQ(barPlace.left, 4 + 20 * (band - 2));
        EXPECT_EQ(barPlace.top, 0);
        EXPECT_EQ(barPlace.right - barPlace.left, 20);
        EXPECT_EQ(barPlace.bottom - barPlace.top, 58);
        EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMIN, 0, 0), 0);
        EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMAX, 0, 0), 29);
        EXPECT_EQ(SendMessageA(bar, TBM_GETPAGESIZE, 0, 0), 5);
        EXPECT_EQ(SendMessageA(bar, TBM_GETLINESIZE, 0, 0), 1);
        // A stored value above 29 puts the thumb at the top.
        EXPECT_EQ(thumbOf(bar), std::max(0, 29 - static_cast<int>(bands[static_cast<size_t>(band)])));
    }
    saveImage(captureWindow(equalizer), "equalizer-window");
    closeAndExpectExit(player, main);
    EXPECT_EQ(storedBands(), bands) << "looking changed a setting";
}

TEST_F(EqualizerWindow, DefaultsPutEveryThumbNearTheTop)
{
    PlayerProcess player; // first run: both tool windows open
    const auto [main, equalizer] = startWithEqualizer(player);
    ASSERT_TRUE(equalizer);
    for (int band = 2; band <= 10; ++band)
        EXPECT_EQ(thumbOf(bandBar(equalizer, band)), 3) << band;
    closeAndExpectExit(player, main);
}

// Keys and drags as a user makes them; and the two requests that a trackbar whose thumb stands
// at the top never sends for its keys (a value above 29 puts it there), sent as it would.
enum class Move {
    lineUp,
    lineDown,
    pageUp,
    pageDown,
    top,
    bottom,
    dragToTop,
    dragToBottom,
    dragToPosition10,
    lineUpRequest,
    pageUpRequest
};

struct BandCase {
    uint32_t before;
    Move move;
    uint32_t after;
};

// One run moves each of the nine bands once, as a user does with the keys and the mouse.
class EqualizerSteps : public EqualizerWindow, public testing::WithParamInterface<std::array<BandCase, 9>> {};

TEST_P(EqualizerSteps, EachMoveGivesTheRuleValue)
{
    const std::array<BandCase, 9>& cases = GetParam();
    Bands bands{26, 26};
    for (size_t k = 0; k < cases.size(); ++k)
        bands[k + 2] = cases[k].before;
    storeBands(bands);
    storeToolWindowsShown(true, false);
    PlayerProcess player;
    const auto [main, equalizer] = startWithEqualizer(player);
    ASSERT_TRUE(equalizer);

    for (size_t k = 0; k < cases.size(); ++k) {
        const HWND bar = bandBar(equalizer, static_cast<int>(k) + 2);
        RemoteMemory memory(player.id(), sizeof(RECT));
        SendMessageA(bar, TBM_GETTHUMBRECT, 0, memory.param());
        RECT thumb;
        memory.read(&thumb, sizeof thumb);
        const POINT middle{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        RECT channel;
        GetClientRect(bar, &channel);
        switch (cases[k].move) {
        case Move::lineUp: pressKey(bar, VK_UP); break;
        case Move::lineDown: pressKey(bar, VK_DOWN); break;
        case Move::pageUp: pressKey(bar, VK_PRIOR); break;
        case Move::pageDown: pressKey(bar, VK_NEXT); break;
        case Move::top: pressKey(bar, VK_HOME); break;
        case Move::bottom: pressKey(bar, VK_END); break;
        case Move::lineUpRequest:
        case Move::pageUpRequest:
            SendMessageA(equalizer, WM_VSCROLL, cases[k].move == Move::lineUpRequest ? TB_LINEUP : TB_PAGEUP,
                         reinterpret_cast<LPARAM>(bar));
            SendMessageA(equalizer, WM_VSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(bar));
            break;
        case Move::dragToTop: dragInside(bar, middle, {middle.x, -40}); break;
        case Move::dragToBottom: dragInside(bar, middle, {middle.x, channel.bottom + 40}); break;
        case Move::dragToPosition10: {
            // Where the trackbar draws its thumb at position 10: looked up by putting it there
            // and back, which the window does not see.
            SendMessageA(bar, TBM_SETPOS, TRUE, 10);
            SendMessageA(bar, TBM_GETTHUMBRECT, 0, memory.param());
            RECT at10;
            memory.read(&at10, sizeof at10);
            SendMessageA(bar, TBM_SETPOS, TRUE, 29 - static_cast<int>(cases[k].before));
            dragInside(bar, middle, {middle.x, (at10.top + at10.bottom) / 2});
            break;
        }
        }
    }
    saveImage(captureWindow(equalizer), std::string("equalizer-after-moves-") +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
    closeAndExpectExit(player, main);
    const Bands stored = storedBands();
    for (size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(stored[k + 2], cases[k].after) << "band " << k + 2;
    EXPECT_EQ(stored[0], 26u);
    EXPECT_EQ(stored[1], 26u);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, EqualizerSteps,
    testing::Values(
        // Line up at 29 and line down at 0 change nothing; page steps stop at 29 and 0; a value
        // above 29 is left by line up, lowered by one by line down, made 29 or 0 by the pages.
        std::array<BandCase, 9>{{{29, Move::lineUp, 29}, {0, Move::lineDown, 0}, {27, Move::pageUp, 29},
                                 {3, Move::pageDown, 0}, {44, Move::lineUpRequest, 44}, {44, Move::lineDown, 43},
                                 {44, Move::pageUpRequest, 29}, {44, Move::pageDown, 0}, {10, Move::lineUp, 11}}},
        std::array<BandCase, 9>{{{26, Move::top, 29}, {26, Move::bottom, 0}, {12, Move::dragToTop, 29},
                                 {12, Move::dragToBottom, 0}, {26, Move::lineDown, 25}, {5, Move::pageUp, 10},
                                 {20, Move::pageDown, 15}, {1, Move::dragToPosition10, 19},
                                 {28, Move::lineUp, 29}}}));

TEST_F(EqualizerWindow, ResetPutsThePointsBackAndLeavesTheChannelLevels)
{
    storeBands({20, 30, 0, 1, 5, 13, 29, 28, 29, 44, 255});
    storeToolWindowsShown(true, false);
    PlayerProcess player;
    const auto [main, equalizer] = startWithEqualizer(player);
    ASSERT_TRUE(equalizer);
    SendMessageA(childById(equalizer, kResetButton), BM_CLICK, 0, 0);
    settle(equalizer);
    for (int band = 2; band <= 10; ++band)
        EXPECT_EQ(thumbOf(bandBar(equalizer, band)), 3) << band;
    closeAndExpectExit(player, main);
    EXPECT_EQ(storedBands(), (Bands{20, 30, 26, 26, 26, 26, 26, 26, 26, 26, 26}));
}

TEST_F(EqualizerWindow, KeepsItsPlaceAndOpensOnceFromTheMenu)
{
    storeToolWindowsShown(false, false);
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    EXPECT_FALSE(findTopWindow(player.id(), "ZR_Equalizer", nullptr));

    postCommand(main, kMenuEqualizer);
    HWND equalizer = waitForWindowOfClass(player.id(), "ZR_Equalizer");
    ASSERT_TRUE(equalizer);
    RECT place;
    GetWindowRect(equalizer, &place);
    RECT mainPlace;
    GetWindowRect(main, &mainPlace);
    EXPECT_EQ(place.left, mainPlace.right) << "first opened to the right of the main window";
    EXPECT_EQ(place.top, mainPlace.top);

    SetWindowPos(equalizer, nullptr, 420, 333, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    settle(equalizer);
    PostMessageA(equalizer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(equalizer); }));
    postCommand(main, kMenuEqualizer);
    equalizer = waitForWindowOfClass(player.id(), "ZR_Equalizer");
    ASSERT_TRUE(equalizer);
    GetWindowRect(equalizer, &place);
    EXPECT_EQ(place.left, 420);
    EXPECT_EQ(place.top, 333);

    postCommand(main, kMenuEqualizer); // open already: brought forward, not made twice
    settle(main);
    int count = 0;
    for (HWND window : topWindows(player.id()))
        count += className(window) == "ZR_Equalizer" ? 1 : 0;
    EXPECT_EQ(count, 1);

    SetWindowPos(equalizer, nullptr, 410, 320, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    settle(equalizer);
    closeAndExpectExit(player, main); // open at exit: opens again at the next start, where it was
    EXPECT_EQ(storedSetting("equalizer", "show"), 1);

    PlayerProcess again;
    const HWND reopened = mainWindowOf(again) ? waitForWindowOfClass(again.id(), "ZR_Equalizer") : nullptr;
    ASSERT_TRUE(reopened);
    GetWindowRect(reopened, &place);
    EXPECT_EQ(place.left, 410);
    EXPECT_EQ(place.top, 320);
    PostMessageA(reopened, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(reopened); }));
    closeAndExpectExit(again, again.waitForMainWindow());
    EXPECT_EQ(storedSetting("equalizer", "show"), 0) << "closed before the end: stays closed";
}

// A place stored while on a monitor since removed would leave a window out of reach.
// Off every screen as on a first start: the Equalizer to the right of the main window, the Play
// list below it, neither over it.
TEST_F(EqualizerWindow, ToolWindowsStoredOffEveryScreenOpenBesideTheMainWindow)
{
    storeToolWindowsShown(true, true);
    for (const char* subkey : {"equalizer", "playlist"}) {
        storeSetting(subkey, "X", static_cast<uint32_t>(-32000));
        storeSetting(subkey, "Y", static_cast<uint32_t>(-32000));
    }
    PlayerProcess player;
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    RECT mainPlace;
    GetWindowRect(main, &mainPlace);
    const struct {
        const char* className;
        LONG x, y;
    } windows[] = {{"ZR_Equalizer", mainPlace.right, mainPlace.top}, {"ZR_PlayList", mainPlace.left, mainPlace.bottom}};
    for (const auto& w : windows) {
        const HWND window = waitForWindowOfClass(player.id(), w.className);
        ASSERT_TRUE(window) << w.className;
        RECT place;
        GetWindowRect(window, &place);
        EXPECT_EQ(place.left, w.x) << w.className;
        EXPECT_EQ(place.top, w.y) << w.className;
        RECT overlap;
        EXPECT_FALSE(IntersectRect(&overlap, &place, &mainPlace)) << w.className << " covers the main window";
    }
    closeAndExpectExit(player, main);
}

// Mean power per sample in a frequency band of one channel, from windows of 4096 samples.
double bandPower(const std::vector<int16_t>& sound, int channels, int channel, double rate, double low, double high)
{
    constexpr size_t kWindow = 4096;
    const size_t frames = sound.size() / static_cast<size_t>(channels);
    double total = 0;
    int windows = 0;
    for (size_t start = 0; start + kWindow <= frames; start += kWindow, ++windows) {
        const int first = static_cast<int>(low * kWindow / rate);
        const int last = static_cast<int>(high * kWindow / rate);
        for (int bin = first; bin <= last; ++bin) {
            std::complex<double> sum = 0;
            const double step = -2 * std::numbers::pi * bin / kWindow;
            for (size_t n = 0; n < kWindow; ++n)
                sum += double(sound[(start + n) * channels + channel]) * std::polar(1.0, step * double(n));
            total += std::norm(sum) / kWindow;
        }
    }
    return windows ? total / windows : 0;
}

// A stereo 44100 Hz file whose frames all hold the same sound, so that its spectrum, taken
// over a few frames, stays put.
std::string steadySoundFile(int frames)
{
    const pack::StreamFormat format{2, 2, 0};
    pack::StreamWriter writer(format);
    for (int f = 0; f < frames; ++f)
        writer.writeFrame(test::soundFrame(format, 0));
    const std::vector<uint8_t> stream = writer.bytes();
    const int32_t sampleFrames = frames * 32768;
    const test::SourceLayout source = test::wavSource(int64_t{sampleFrames} * 2, 2);
    const pack::Chunk chunks[] = {pack::fmtChunk(sampleFrames, 2, 2, 0, 44100),
                                  pack::fileChunk(source.segments, source.sourceName),
                                  pack::packedRawChunk(source.rawBytes),
                                  pack::streamChunk(std::span<const uint8_t>(stream))};
    const std::string path = freshFolder("equalizer-sound") + "steady.zr";
    writeBytesTo(path, pack::writeContainer(chunks));
    return path;
}

class EqualizerSound : public PlayingTest {};

TEST_F(EqualizerSound, ABandMovedWhilePlayingChangesThatBandOfTheSound)
{
    SinkRecording sink(44100, 2);
    ASSERT_TRUE(sink.available()) << "no recording sound server (run under player_sound_server)";
    const std::string file = steadySoundFile(40);
    storeToolWindowsShown(true, false);
    PlayerProcess player(quoted(file));
    const HWND main = mainWindowOf(player);
    ASSERT_TRUE(main);
    const HWND equalizer = waitForWindowOfClass(player.id(), "ZR_Equalizer");
    ASSERT_TRUE(equalizer);

    pressPlay(main);
    ASSERT_TRUE(waitForBar(main, 2));
    sink.startHere();
    Sleep(2500);
    const std::vector<int16_t> before = sink.recorded();
    // The fifth point sits at 11025 Hz when the output runs at 44100 Hz; End takes it to 0.
    sink.startHere();
    pressKey(bandBar(equalizer, 6), VK_END);
    // The change is heard once the frames queued before it, the sound server's buffer and the
    // recorder's have passed: about two seconds here, more on a busy machine. Wait until the
    // last frame's worth of sound has lost most of its 11 kHz power, then listen afresh.
    const double movedAtFirst = bandPower(before, 2, 0, 44100, 10000, 12000);
    for (int waited = 0; waited < 12000; waited += 500) {
        const std::vector<int16_t> sinceChange = sink.recorded();
        const size_t frameSamples = 2 * 32768;
        if (sinceChange.size() >= frameSamples) {
            const std::vector<int16_t> tail(sinceChange.end() - static_cast<ptrdiff_t>(frameSamples), sinceChange.end());
            if (bandPower(tail, 2, 0, 44100, 10000, 12000) < movedAtFirst / 100)
                break;
        }
        Sleep(500);
    }
    sink.startHere();
    Sleep(2500);
    const std::vector<int16_t> after = sink.recorded();
    PostMessageA(main, WM_CLOSE, 0, 0);
    player.waitForExit();

    ASSERT_GT(before.size(), 44100u) << "too little was heard";
    ASSERT_GT(after.size(), 44100u) << "too little was heard";
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const double movedBefore = bandPower(before, 2, channel, 44100, 10000, 12000);
        const double movedAfter = bandPower(after, 2, channel, 44100, 10000, 12000);
        const double keptBefore = bandPower(before, 2, channel, 44100, 2000, 3500);
        const double keptAfter = bandPower(after, 2, channel, 44100, 2000, 3500);
        ASSERT_GT(movedBefore, 0);
        ASSERT_GT(keptBefore, 0);
        std::printf("      channel %d: 10-12 kHz %+.1f dB, 2-3.5 kHz %+.1f dB\n", channel,
                    10 * std::log10(movedAfter / movedBefore), 10 * std::log10(keptAfter / keptBefore));
        // 26 level steps of 3 dB each: far more than 20 dB down. The low band keeps its power,
        // give or take the parts of frames the two recordings hold.
        EXPECT_LT(10 * std::log10(movedAfter / movedBefore), -20)
            << "11 kHz power " << movedBefore << " -> " << movedAfter;
        EXPECT_NEAR(10 * std::log10(keptAfter / keptBefore), 0, 4)
            << "2.7 kHz power " << keptBefore << " -> " << keptAfter;
    }
}

} // namespace
} // namespace zarrow::gui
