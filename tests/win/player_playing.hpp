#pragma once
// The base of the tests that play: sound files built by our writer, the player's Play labels
// and position bar as a user sees them, and runs recorded from the test sound server.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/win/player_sound.hpp"
#include "tests/win/player_test.hpp"

namespace zarrow::gui {

// A Zarrow file with sound in every frame: noise in every band and a few atoms per channel.
// Its samples cover all but a third of the last frame.
struct SoundFile {
    std::string path;
    std::vector<uint8_t> bytes;
};
SoundFile soundFile(const std::string& name, int streamRateShift, int channels, int frames);
// The first 60 % of a file's bytes, as an interrupted download leaves it: cut inside its stream.
SoundFile cutShortFile(const std::string& name, const SoundFile& whole);

// A file of frameCount frames of 8192 samples at 11025 Hz whose stream holds sound in its first
// three frames only.
SoundFile longSoundFile(const std::string& name, int32_t frameCount);

// A file whose header is read ("3 channels") but which the decoder refuses at set-up ("Bad file
// format").
SoundFile refusedSoundFile(const std::string& name);

class PlayingTest : public PlayerTest {
protected:
    static std::string quoted(const std::string& path) { return '"' + path + '"'; }

    static HWND positionBarOf(HWND mainWindow);
    static int barPosition(HWND mainWindow);
    static int barMaximum(HWND mainWindow);

    // The Play button's caption.
    static std::string playButtonText(HWND mainWindow);
    // File, Play as the dropped-down File menu shows it: "Play", "Stop", or "?" when it shows
    // neither.
    static std::string playMenuText(PlayerProcess& player, HWND mainWindow);

    static void pressPlay(HWND mainWindow) { postCommand(mainWindow, kPlayButton); }
    // Waits for the Play button to read text.
    static bool waitForButton(HWND mainWindow, const char* text, DWORD timeoutMs = 10000);
    // Waits until the position bar shows at least frame.
    static bool waitForBar(HWND mainWindow, int frame, DWORD timeoutMs = 15000);
    // Waits until the run is over: "Play" on the button and the thumb at 0.
    static bool waitForRunEnd(HWND mainWindow, DWORD timeoutMs = 20000);

    // Moves the thumb to frame the way a drag does (thumb taken, moved, released).
    static void dragThumbTo(HWND mainWindow, int frame);

    // A run as the sink recorded it, and how it compares with the expected sound.
    struct HeardRun {
        std::vector<int16_t> recorded;
        std::vector<int16_t> expected;
        SoundComparison heard;
    };
    // Takes what the sink has recorded since startHere and compares it with expected.
    static HeardRun hear(const SinkRecording& sink, std::vector<int16_t> expected);

    // Whether the sound server passed the run on whole enough: no gap it left, and neither the
    // start nor the end, is off by more than a tenth of a second (the end by a hundredth), and
    // it left out at most a twentieth of the sound.
    static bool passedOnWhole(const SoundComparison& heard, const SinkRecording& sink, bool toTheEnd);

    // Plays runs until the sound server passes one on whole, three times at most: run(attempt)
    // plays one and returns how it was heard. Sound that is not the expected sound fails at
    // once, as does any other failure. Returns the last run.
    static HeardRun expectHeard(const SinkRecording& sink, const std::function<HeardRun(int attempt)>& run,
                                bool toTheEnd = true);
};

} // namespace zarrow::gui
