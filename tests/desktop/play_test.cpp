// zr play into the null sinks of the tests' sound server (player_sound_server): what is heard,
// several files in order, files that cannot be played, no server, and the keys through a
// pseudo-terminal.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <pty.h>
#include <string>
#include <thread>
#include <termios.h>
#include <unistd.h>
#include <poll.h>
#include <vector>

#include "desktop/play_sound.hpp"

namespace zarrow::test {
namespace {

// With a 44100 Hz stereo stream this is about two seconds of sound, which the status line in
// KeysThroughATerminal shows as 0:01.
constexpr int kFrames = 3;

// What zr unpack --type wav16 writes for the file with these options, as samples.
std::vector<int16_t> unpackedSound(const ZrFolder& folder, const std::string& file, const std::string& options = "")
{
    // Each call writes expected.wav again, so the samples returned are those of this file and
    // these options.
    const ZrResult result = folder.run("unpack " + file + " --force --type wav16 -o expected.wav " + options);
    EXPECT_EQ(result.status, 0) << result.err;
    const WavSound sound = wavSound(readBytes(folder / "expected.wav"));
    std::vector<int16_t> samples;
    // wav16 data is read as little-endian 16-bit pairs; an odd trailing byte is dropped.
    for (size_t i = 0; i + 1 < sound.data.size(); i += 2)
        samples.push_back(static_cast<int16_t>(sound.data[i] | sound.data[i + 1] << 8));
    return samples;
}

// The recorder writes what it hears a moment later.
std::vector<int16_t> recordedAfterPlaying(const SinkRecording& sink)
{
    // The wait is fixed, with no polling. If the recorder writes later than this, the tail is
    // missing and endExpected falls short in expectHeardWhole.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    return sink.recorded();
}

// The whole sound is heard, but for what the server's start may lose (a tenth of a second).
void expectHeardWhole(const HeardRun& run, const std::vector<int16_t>& expected, int channels, int32_t rate)
{
    ASSERT_TRUE(run.found) << "the sound was not found in the recording";
    // A run may begin at most a tenth of a second in: 4410 frames at 44100 Hz.
    EXPECT_LE(run.firstExpected, rate / 10);
    // The run must go on to the very last expected frame, so no part of the end may be lost.
    EXPECT_EQ(run.endExpected, static_cast<int64_t>(expected.size()) / channels);
}

// Each sink name gives the rate and channel count the sink records. The second case plays a 44100
// Hz stereo stream with --rate 22050 --mono into the 22050 Hz mono sink. The fourth passes the
// same --eq to unpack and to play, so both must apply that equalizer the same way.
TEST(ZrPlay, WhatIsHeardIsTheDecodedSound)
{
    const struct {
        StreamCase stream;
        std::string options;
        std::string sink;
        int channels;
        int32_t rate;
    } cases[] = {
        {{2, 0, 2, 44100}, "", "zr_44100_2", 2, 44100},
        {{2, 3, 2, 44100}, "--rate 22050 --mono", "zr_22050_1", 1, 22050},
        {{1, 4, 1, 22050}, "", "zr_22050_1", 1, 22050},
        {{2, 1, 0, 11025}, "--eq 20,30,29,0,26,12,255,1,2,3,29", "zr_11025_2", 2, 11025},
    };
    ZrFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.stream) + " " + c.options);
        writeBytes(folder / "in.zr", streamFile(c.stream, kFrames));
        const std::vector<int16_t> expected = unpackedSound(folder, "in.zr", c.options);
        // Made before zr play runs, so recorded() holds only what this play adds to the sink's
        // file.
        const SinkRecording sink(c.sink);
        ASSERT_TRUE(sink.available()) << "no recording of " << c.sink << ": run under player_sound_server";
        // Standard input comes from /dev/null, so no terminal gives zr play any keys.
        const ZrResult result = folder.run("play in.zr " + c.options + " < /dev/null", "PULSE_SINK=" + c.sink);
        EXPECT_EQ(result.status, 0) << result.err;
        // A clean play writes nothing at all to standard error.
        EXPECT_EQ(result.err, "");
        expectHeardWhole(findRun(recordedAfterPlaying(sink), expected, c.channels, 0, c.rate / 10), expected, c.channels,
                         c.rate);
    }
}

TEST(ZrPlay, FilesPlayInOrderAndOnesThatCannotBePlayedAreReported)
{
    ZrFolder folder;
    writeBytes(folder / "a.zr", streamFile({2, 0, 2, 44100}, kFrames));
    // bad.zr is twelve bytes, a RIFF header with no chunks after it. missing.zr is never written.
    writeBytes(folder / "bad.zr", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'Z', 'R', 'i', 't'});
    writeBytes(folder / "b.zr", streamFile({2, 2, 2, 44100}, kFrames));
    const std::vector<int16_t> a = unpackedSound(folder, "a.zr"), b = unpackedSound(folder, "b.zr");
    const SinkRecording sink("zr_44100_2");
    const ZrResult result = folder.run("play a.zr bad.zr missing.zr b.zr < /dev/null", "PULSE_SINK=zr_44100_2");
    // Status 1 even though a.zr and b.zr played; the errors are reported in the order the files
    // were given.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(lines(result.err),
              (std::vector<std::string>{"bad.zr: Bad file format", "Can't open file missing.zr, check the name and path"}));
    const std::vector<int16_t> recorded = recordedAfterPlaying(sink);
    const HeardRun first = findRun(recorded, a, 2, 0, 4410);
    expectHeardWhole(first, a, 2, 44100);
    // The search for b starts right after a's last matched frame. For example, a found at
    // recording frame 500 over expected frames 0 to 1000 makes the search for b start at 1500.
    const HeardRun second = findRun(recorded, b, 2, first.recordedAt + first.endExpected - first.firstExpected, 4410);
    expectHeardWhole(second, b, 2, 44100);
}

TEST(ZrPlay, NoSoundServerGivesOneLineAndStatus1)
{
    ZrFolder folder;
    writeBytes(folder / "a.zr", streamFile({2, 0, 2, 44100}, 1));
    // PULSE_SERVER names a socket path in the folder that does not exist, so connecting fails.
    const ZrResult result = folder.run("play a.zr < /dev/null", "PULSE_SERVER=unix:" + (folder / "no-server").string());
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> said = lines(result.err);
    ASSERT_EQ(said.size(), 1u) << result.err;
    // rfind(prefix, 0) == 0 only checks that the line starts with the prefix; the reason after it
    // may vary.
    EXPECT_EQ(said[0].rfind("zr play: can't reach the sound server: ", 0), 0u) << said[0];
}

// zr play on the slave side of a pseudo-terminal: keys are written to the master, and the
// status line is read from it.
class Terminal {
public:
    Terminal(const ZrFolder& folder, const std::vector<std::string>& arguments, const std::string& sink)
    {
        // forkpty makes the slave side the child's controlling terminal and its standard input,
        // output and error. The parent keeps the master descriptor.
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            // In the child, _exit rather than exit, so that the test process's atexit handlers and
            // buffered output are not run or flushed twice. 126 means the chdir failed and 127
            // that execv returned.
            if (::chdir(folder.path().c_str()) != 0)
                ::_exit(126);
            ::setenv("PULSE_SINK", sink.c_str(), 1);
            // execv takes non-const char pointers. The strings live in `arguments` and `sink`,
            // which outlast the exec call.
            std::vector<char*> argv{const_cast<char*>("zr"), const_cast<char*>("play")};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(ZR_EXECUTABLE, argv.data());
            ::_exit(127);
        }
    }
    ~Terminal()
    {
        // Only a child not already reaped by exitStatus is killed. waitpid then reaps it so no
        // zombie is left.
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            ::close(master_);
    }

    // Bytes written to the master arrive as zr's terminal input; escape sequences such as "\033[C"
    // are the arrow keys.
    void press(const std::string& keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }

    // The status line as last drawn.
    std::string status() const
    {
        // zr draws the status line as a carriage return, the text, then the erase-to-end-of-line
        // sequence. The text between the last such sequence and the carriage return before it is
        // the line. When the sequence comes right after "\r", as after q, the result is empty.
        const size_t end = screen_.rfind("\033[K");
        if (end == std::string::npos)
            return {};
        const size_t start = screen_.rfind('\r', end);
        return screen_.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
    }
    // The seconds before " / " in the status line; -1 when there is none.
    int position() const
    {
        const std::string line = status();
        const size_t slash = line.find(" / ");
        // For "[1/2] long.zr  0:05 / 0:10", the colon before " / " is the one in 0:05 and the
        // space before that is ahead of "0", so the result is 0 * 60 + 5 = 5.
        const size_t colon = line.rfind(':', slash);
        if (slash == std::string::npos || colon == std::string::npos)
            return -1;
        const size_t space = line.rfind(' ', colon);
        return std::stoi(line.substr(space + 1, colon - space - 1)) * 60 + std::stoi(line.substr(colon + 1, 2));
    }
    const std::string& screen() const { return screen_; }

    // Reads what zr prints until the condition holds; false after `seconds`.
    bool waitFor(const std::function<bool()>& condition, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // read waits at most 50 ms for output, so the condition is checked again at least that
            // often until the deadline.
            read(50);
        }
        return true;
    }

    // Waits for zr to end; its exit status, or -1 when it has not ended in time.
    int exitStatus(double seconds)
    {
        int status = 0;
        // waitpid with WNOHANG returns the pid only once the child has ended, and reaps it.
        // exited_ then keeps the destructor from killing a pid that is no longer this child.
        const bool ended = waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, seconds);
        exited_ = ended;
        read(100); // what it printed last
        // -1 both when zr did not end in time and when it did not end by exit, such as by a
        // signal.
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int master() const { return master_; }

private:
    void read(int milliseconds)
    {
        pollfd descriptor{master_, POLLIN, 0};
        // poll first so that read never blocks. Each call appends at most one read of up to 4096
        // bytes.
        if (::poll(&descriptor, 1, milliseconds) <= 0)
            return;
        char bytes[4096];
        const ssize_t count = ::read(master_, bytes, sizeof bytes);
        if (count > 0)
            screen_.append(bytes, static_cast<size_t>(count));
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string screen_;
};

TEST(ZrPlay, KeysThroughATerminal)
{
    ZrFolder folder;
    // Fourteen frames at 32768 sample frames, less a third of the last, give 447830 sample frames,
    // 10.15 s at 44100 Hz, which the status line shows as 0:10.
    writeBytes(folder / "long.zr", streamFile({2, 1, 2, 44100}, 14)); // 10 s
    writeBytes(folder / "short.zr", streamFile({2, 0, 2, 44100}, kFrames));
    Terminal terminal(folder, {"long.zr", "short.zr"}, "zr_44100_2");
    const auto shows = [&](const std::string& text) { return terminal.status().find(text) != std::string::npos; };

    ASSERT_TRUE(terminal.waitFor([&] { return shows("[1/2] long.zr  0:00 / 0:10  ") && shows("kbit/s  [--"); }, 5))
        << terminal.screen();
    terminal.press("\033[C"); // Right: the frame holding 5 s on
    // The Right key lands on the start of the frame holding 5 s, which can be a little before 5 s,
    // so 4 s is enough.
    ASSERT_TRUE(terminal.waitFor([&] { return terminal.position() >= 4; }, 3)) << terminal.status();
    terminal.press("\033[D"); // Left: 5 s back
    ASSERT_TRUE(terminal.waitFor([&] { return terminal.position() <= 1; }, 3)) << terminal.status();

    terminal.press(" ");
    ASSERT_TRUE(terminal.waitFor([&] { return shows("  paused"); }, 3)) << terminal.status();
    const std::string paused = terminal.status();
    // A condition that never holds just reads the terminal for 1.5 s, time for the position to
    // move if the pause were not kept.
    terminal.waitFor([] { return false; }, 1.5);
    EXPECT_EQ(terminal.status(), paused) << "the position moved while paused";
    terminal.press(" ");
    // After resuming, the line must lose "paused" and show a position that has moved from the
    // paused one.
    ASSERT_TRUE(terminal.waitFor([&] { return !shows("paused") && terminal.position() > 0 && terminal.status() != paused; }, 4))
        << terminal.status();

    terminal.press("\033[B"); // Down: the next file
    ASSERT_TRUE(terminal.waitFor([&] { return shows("[2/2] short.zr  0:00 / 0:01"); }, 3)) << terminal.status();
    terminal.press("\033[A"); // Up: back to the first
    ASSERT_TRUE(terminal.waitFor([&] { return shows("[1/2] long.zr  0:00 / 0:10"); }, 3)) << terminal.status();
    terminal.press("q");
    EXPECT_EQ(terminal.exitStatus(3), 0) << terminal.screen();
    // The last thing zr writes is "\r" and the erase sequence, clearing its status line.
    EXPECT_EQ(terminal.screen().substr(terminal.screen().size() - 4), "\r\033[K") << "the status line is left behind";
    termios settings{};
    // tcgetattr on the master reads the pseudo-terminal's settings. Canonical mode and echo on
    // mean zr gave the terminal back as it was.
    ASSERT_EQ(::tcgetattr(terminal.master(), &settings), 0);
    EXPECT_TRUE((settings.c_lflag & ICANON) && (settings.c_lflag & ECHO)) << "the terminal stays in key mode";
}

} // namespace
} // namespace zarrow::test
