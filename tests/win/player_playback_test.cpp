// Playing through the wave device: what reaches the sound server is our decoder's sound for
// the settings chosen, and pause, resume, seeks and the end of a run behave as a user expects.
// Every Play sets the decoder up once more (as every open does), so a run played again is
// compared with the sound of one more set-up.

#include <algorithm>
#include <set>

#include "tests/win/player_playing.hpp"

namespace zarrow::gui {

namespace {

// Fails the test (rather than hanging or crashing) when the harness runs without the test
// sound server.
#define ASSERT_RECORDED(sink) \
    ASSERT_TRUE((sink).available()) << "no recording of sink " << (sink).sinkName() << ": run under tests/win/player_sound_server"

struct OutputCase {
    const char* name;
    int streamRateShift;
    int streamChannels;
    PlaySettings settings;
    int32_t rate; // what the device is opened with
    int channels;
};

class PlayerOutputTest : public PlayingTest, public testing::WithParamInterface<OutputCase> {};

// The sink runs at the rate and channel count of the run, so the server passes the samples on
// unchanged. The stream's last frame is a third short: the sound must end exactly there.
TEST_P(PlayerOutputTest, TheSoundServerGetsTheDecodersSoundForTheSettings)
{
    const OutputCase& c = GetParam();
    SinkRecording sink(c.rate, c.channels);
    ASSERT_RECORDED(sink);
    storePlaySettings(c.settings);
    const SoundFile file = soundFile(std::string(c.name) + ".zr", c.streamRateShift, c.streamChannels, 3);
    const PlayInto route(sink);
    PlayerProcess player(quoted(file.path));
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);

    expectHeard(sink, [&](int attempt) {
        sink.startHere();
        pressPlay(window);
        EXPECT_TRUE(waitForButton(window, "Stop"));
        EXPECT_TRUE(waitForRunEnd(window)) << "the run did not end";
        return hear(sink, ExpectedSound(file.bytes, c.settings, 2 + attempt).wholeRun());
    });
    closeAndExpectExit(player, window);
}

INSTANTIATE_TEST_SUITE_P(
    SpeedsAndMono, PlayerOutputTest,
    testing::Values(OutputCase{"stereo_44100", 2, 2, {2, false}, 44100, 2},
                    OutputCase{"stereo_44100_at_22050", 2, 2, {1, false}, 22050, 2},
                    OutputCase{"stereo_44100_at_11025", 2, 2, {0, false}, 11025, 2},
                    OutputCase{"stereo_44100_as_mono", 2, 2, {2, true}, 44100, 1},
                    OutputCase{"stereo_44100_as_mono_at_11025", 2, 2, {0, true}, 11025, 1},
                    OutputCase{"mono_22050_asked_for_44100", 1, 1, {2, false}, 22050, 1}),
    [](const testing::TestParamInfo<OutputCase>& tested) { return std::string(tested.param.name); });

class PlayerPlaybackTest : public PlayingTest {
protected:
    SinkRecording sink{44100, 2};
};

TEST_F(PlayerPlaybackTest, PauseHoldsTheSoundAndResumeGoesOnWhereItStopped)
{
    ASSERT_RECORDED(sink);
    const SoundFile file = soundFile("pause.zr", 2, 2, 6);
    PlayerProcess player(quoted(file.path));
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);

    ULONGLONG pausedFor = 0;
    const HeardRun run = expectHeard(sink, [&](int attempt) {
        sink.startHere();
        pressPlay(window);
        EXPECT_TRUE(waitForButton(window, "Stop"));
        EXPECT_EQ(playMenuText(player, window), "Stop");
        EXPECT_TRUE(waitForBar(window, 2));

        pressPlay(window);
        const ULONGLONG pausedAt = GetTickCount64();
        EXPECT_TRUE(waitForButton(window, "Play"));
        EXPECT_EQ(playMenuText(player, window), "Play");
        settle(window); // the positions posted before the pause have been shown
        const int heldAt = barPosition(window);
        Sleep(1200);
        EXPECT_EQ(barPosition(window), heldAt) << "the position moved while paused";

        pressPlay(window);
        pausedFor = GetTickCount64() - pausedAt;
        EXPECT_TRUE(waitForButton(window, "Stop"));
        EXPECT_EQ(playMenuText(player, window), "Stop");
        EXPECT_TRUE(waitForRunEnd(window)) << "the run did not end";
        return hear(sink, ExpectedSound(file.bytes, {}, 2 + attempt).wholeRun());
    });
    // No sound while paused: there is about as much silence as the pause lasted.
    EXPECT_GE(run.heard.silentFrames, static_cast<int64_t>(pausedFor) * 44100 * 8 / 10 / 1000) << run.heard.summary();
    closeAndExpectExit(player, window);
}

// A file cut short inside its stream plays what it holds and then silence to its stated end,
// never the last frame's noise over and over.
TEST_F(PlayerPlaybackTest, AFileCutShortInItsStreamPlaysWhatItHoldsThenSilence)
{
    ASSERT_RECORDED(sink);
    const SoundFile file = cutShortFile("cut.zr", soundFile("whole.zr", 2, 2, 6));
    const std::vector<int16_t> expected = ExpectedSound(file.bytes, {}, 2).wholeRun();
    const auto firstSilent = std::find_if(expected.rbegin(), expected.rend(), [](int16_t s) { return s != 0; }).base();
    ASSERT_GT(firstSilent - expected.begin(), 44100 * 2) << "the cut left less than a frame of sound";
    ASSERT_GT(expected.end() - firstSilent, 44100 * 2) << "the cut left no frame to play as silence";
    PlayerProcess player(quoted(file.path));
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);

    expectHeard(
        sink,
        [&](int attempt) {
            sink.startHere();
            pressPlay(window);
            EXPECT_TRUE(waitForButton(window, "Stop"));
            EXPECT_TRUE(waitForRunEnd(window)) << "the run did not end";
            return hear(sink, ExpectedSound(file.bytes, {}, 2 + attempt).wholeRun());
        },
        false);
    closeAndExpectExit(player, window);
}

// The frames in the order a run decodes them: from 0 to `at` of each seek, then on from its
// target, and after the last seek to the end.
std::vector<int32_t> framePlan(int32_t frameCount, const std::vector<std::pair<int32_t, int32_t>>& seeks)
{
    std::vector<int32_t> plan;
    int32_t next = 0;
    for (const auto& [at, target] : seeks) {
        for (int32_t f = next; f <= at; ++f)
            plan.push_back(f);
        next = target;
    }
    for (int32_t f = next; f < frameCount; ++f)
        plan.push_back(f);
    return plan;
}

// A seek lands between two frames or while one is decoded (the decoder then goes on one frame
// after the target), and the bar read when the thumb was moved may be one frame off the
// player's: the run is matched against each of those orders of frames.
TEST_F(PlayerPlaybackTest, SeeksBackAndForthWhilePlaying)
{
    const PlaySettings settings{0, false};
    SinkRecording slow(11025, 2);
    ASSERT_RECORDED(slow);
    storePlaySettings(settings);
    const SoundFile file = soundFile("seek.zr", 2, 2, 10);
    const PlayInto route(slow);
    PlayerProcess player(quoted(file.path));
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);

    expectHeard(slow, [&](int attempt) {
        slow.startHere();
        pressPlay(window);
        EXPECT_TRUE(waitForButton(window, "Stop"));
        EXPECT_TRUE(waitForBar(window, 3));
        const int backFrom = barPosition(window);
        dragThumbTo(window, 1);
        EXPECT_TRUE(waitUntil([&] { return barPosition(window) <= 2; }));
        EXPECT_TRUE(waitForBar(window, 4));
        const int forwardFrom = barPosition(window);
        dragThumbTo(window, 7);
        EXPECT_TRUE(waitForRunEnd(window)) << "the run did not end";

        const std::vector<int16_t> recorded = slow.recorded();
        const ExpectedSound expected(file.bytes, settings, 2 + attempt);
        std::set<std::vector<int32_t>> plans;
        for (int back = backFrom - 1; back <= backFrom + 1; ++back)
            for (int forward = std::max(forwardFrom - 1, 1); forward <= forwardFrom + 1; ++forward)
                for (int32_t backTarget : {1, 2})
                    for (int32_t forwardTarget : {7, 8})
                        plans.insert(framePlan(expected.frameCount(), {{back, backTarget}, {forward, forwardTarget}}));
        // The order whose sound the recording is; failing that, the one it comes furthest in.
        HeardRun best;
        best.heard.failure = "no order of frames tried";
        for (const auto& plan : plans) {
            HeardRun tried{recorded, expected.forFrames(plan), {}};
            tried.heard = compareSound(tried.recorded, tried.expected, 2, slow.rate() / 10);
            const bool better = tried.heard.failure.empty() ? !best.heard.failure.empty() || passedOnWhole(tried.heard, slow, true)
                                                            : !best.heard.failure.empty() && tried.heard.lastFrame > best.heard.lastFrame;
            if (better)
                best = std::move(tried);
            if (passedOnWhole(best.heard, slow, true))
                break;
        }
        if (!best.heard.failure.empty())
            best.heard.failure += " (for every order of frames the seeks from frames " + std::to_string(backFrom) +
                                  " and " + std::to_string(forwardFrom) + " give)";
        return best;
    });
    closeAndExpectExit(player, window);
}

// The position bar and the status time follow the run; at its end both are back at the start
// and the next Play starts from the first frame.
TEST_F(PlayerPlaybackTest, PlayingToTheEndResetsThePositionAndTheNextPlayStartsAtTheBeginning)
{
    ASSERT_RECORDED(sink);
    const SoundFile file = soundFile("to-the-end.zr", 2, 2, 3);
    PlayerProcess player(quoted(file.path));
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);
    const Image atStart = statusPicture(window);

    pressPlay(window);
    ASSERT_TRUE(waitForButton(window, "Stop"));
    ASSERT_TRUE(waitForBar(window, 2)); // frame 2 starts at 1.49 s
    EXPECT_GT(differingPixels(statusPicture(window), atStart), 0) << "the status time did not move";
    ASSERT_TRUE(waitForRunEnd(window)) << "the run did not end";
    EXPECT_EQ(playMenuText(player, window), "Play");
    EXPECT_EQ(differingPixels(statusPicture(window), atStart), 0) << "the status display is not back at 0:00";

    expectHeard(sink, [&](int attempt) {
        sink.startHere();
        pressPlay(window);
        EXPECT_TRUE(waitForButton(window, "Stop"));
        EXPECT_TRUE(waitForRunEnd(window)) << "the run did not end";
        return hear(sink, ExpectedSound(file.bytes, {}, 3 + attempt).wholeRun());
    });
    closeAndExpectExit(player, window);
}

// The first run stops as soon as the new file is chosen, cut off before its end; the new file
// then plays after its own open and Play.
TEST_F(PlayerPlaybackTest, OpeningAnotherFileWhilePlayingStopsTheFirst)
{
    ASSERT_RECORDED(sink);
    const SoundFile first = soundFile("first.zr", 2, 2, 6);
    const SoundFile second = soundFile("second.zr", 2, 2, 3);
    PlayerProcess player(quoted(first.path));
    const HWND window = mainWindowOf(player);
    ASSERT_TRUE(window);

    sink.startHere();
    pressPlay(window);
    ASSERT_TRUE(waitForButton(window, "Stop"));
    ASSERT_TRUE(waitForBar(window, 2));
    openThroughDialog(player, window, second.path);
    ASSERT_TRUE(waitForRunEnd(window, 5000)) << "the first run did not end";
    EXPECT_TRUE(playButtonEnabled(window));
    EXPECT_EQ(barMaximum(window), 3);
    const HeardRun firstRun = hear(sink, ExpectedSound(first.bytes, {}, 2).wholeRun());
    EXPECT_EQ(firstRun.heard.failure, "") << firstRun.heard.summary();
    EXPECT_LT(firstRun.heard.lastFrame, firstRun.heard.expectedFrames - 44100) << "the first run was not cut short";

    expectHeard(sink, [&](int attempt) {
        sink.startHere();
        pressPlay(window);
        EXPECT_TRUE(waitForButton(window, "Stop"));
        EXPECT_TRUE(waitForRunEnd(window)) << "the second run did not end";
        return hear(sink, ExpectedSound(second.bytes, {}, 4 + attempt).wholeRun());
    });
    closeAndExpectExit(player, window);
}

} // namespace

} // namespace zarrow::gui
