#pragma once
// The player: the program's one decoder, set up on the open file, and the run that plays or
// unpacks it on a thread of its own. Every member function is called on the window thread; the
// run's thread only works on the RunContext it is given and posts run messages to the window.

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/decoder/decoder_state.hpp"
#include "core/settings/player_settings.hpp"
#include "core/unpack/output_format.hpp"
#include "win/container/stream_file.hpp"
#include "win/player/run_context.hpp"
#include "win/player/wave_output.hpp"

namespace zarrow::win {

struct FrameCounters {
    int32_t frameCount = 0;        // frames in the stream
    int32_t streamFrameLength = 0; // samples per frame at the stream's own rate
    int32_t nextFrame = 0;         // the position: the frame decoded next
};

class Player {
public:
    using RunBody = std::function<void(RunContext&)>;

    Player() = default;
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Reads the file's header again and sets the decoder up for it from the settings; afterwards
    // the frame counters describe the file and the position is 0. On failure tells the user and
    // returns false, and the counters are 0. Not while a run is under way.
    bool prepare(StreamFile& file, const PlayerSettings& settings, bool unpackToFile);
    // Releases the decoder's storage if it is set up. Not while a run is under way.
    void release();
    bool ready() const { return decoderReady_; }
    // What the prepared run produces.
    const OutputFormat& format() const { return format_; }
    // The file may be released again only once the run has ended.
    // Starts a run of body on a new thread that posts to notify. False when the thread cannot be
    // created (the user has been told).
    bool start(RunBody body, const StreamFile& file, int prioritySetting, HWND notify);
    bool running() const { return thread_ != nullptr; }
    // The handler of kRunProgressMessage: how far the run under way is, in progress bar steps.
    int64_t takeProgress();
    WPARAM runNumber() const { return runNumber_; }

    void pause() { wave_.pause(); }
    void resume() { wave_.resume(); }
    bool paused() const { return wave_.paused(); }

    // Asks the run under way to stop without waiting for it (its end comes as kRunEndedMessage).
    void requestStop();
    // Asks the run under way, if any, to stop and waits for its thread: no longer than the frame
    // in hand takes to decode, since the thread never waits for the window thread. Returns the
    // run's reports; the run's kRunEndedMessage is then dropped as stale.
    std::vector<BoxText> stopAndWait();
    // The handler of kRunEndedMessage: for the run under way, waits for its thread to end (it
    // does nothing more after posting), releases the decoder, puts the position back to 0 and
    // returns true with the reports; false for a stale message.
    bool endRun(WPARAM run, std::vector<BoxText>& reports);

    FrameCounters counters() const;
    // Moves the position to frame, limited to 0..frameCount; returns the frame kept. A run
    // under way decodes from there on.
    int32_t seek(int32_t frame);
    // The decoder takes the bands from its next row on; also while a run is under way.
    void applyBands(const std::array<uint8_t, 11>& bands) { decoder_.updateEqualizer(bands); }

private:
    std::vector<BoxText> finishRun();

    DecoderState decoder_;
    OutputFormat format_{};
    bool decoderReady_ = false;
    // The counters of the last prepared file; 0 when it could not be prepared, so that a file
    // the decoder refuses never shows the length of the file before it.
    int32_t frameCount_ = 0;
    int32_t streamFrameLength_ = 0;

    WaveOutput wave_;
    std::atomic<bool> stop_{false};
    HANDLE thread_ = nullptr;
    WPARAM runNumber_ = 0;
    std::unique_ptr<RunContext> context_; // the run's, while its thread lives
};

} // namespace zarrow::win
