/*
 * Runs the decoder on a thread of its own. prepare sets the decoder up from the file's header and
 * the settings. start packs the decoder, wave output, stop flag and a snapshot into a RunContext
 * and creates runThreadMain, which runs the body, closes the device and posts kRunEndedMessage.
 * The window thread ends a run through stopAndWait or endRun. Both go through finishRun, which
 * waits for the thread, takes its reports, frees the decoder and moves the position to 0.
 */
#include "win/player/player.hpp"

#include <algorithm>

namespace zarrow::win {

namespace {

// Setting 1 or 2 raises the priority; any other value gives normal priority.
int threadPriority(int setting)
{
    switch (setting) {
    case 1: return THREAD_PRIORITY_ABOVE_NORMAL;
    case 2: return THREAD_PRIORITY_HIGHEST;
    default: return THREAD_PRIORITY_NORMAL;
    }
}

// The run's thread: the body, then the device closed, then one message. Nothing of the window
// layer is called here.
DWORD WINAPI runThreadMain(void* parameter)
{
    auto& run = *static_cast<RunContext*>(parameter);
    SetThreadPriority(GetCurrentThread(), run.priority);
    run.body(run);
    run.wave.close();
    // Posted last; the thread touches the context no more after this.
    run.post(kRunEndedMessage, 0);
    return 0;
}

} // namespace

Player::~Player() { stopAndWait(); }

bool Player::prepare(StreamFile& file, const PlayerSettings& settings, bool unpackToFile)
{
    release();
    // Zeroed before parsing, so every failure below leaves the counters at 0.
    frameCount_ = 0;
    streamFrameLength_ = 0;
    if (!file.parseHeader())
        return false;
    const StreamInfo& info = file.info();
    OutputFormat format = deriveOutputFormat(info, settings, unpackToFile);
    const bool downmix = runDownmixesToMono(settings, unpackToFile);
    const int result = decoder_.decoderSetUp({info.streamData, static_cast<size_t>(info.streamBytes)},
                                             format.sampleFrames, info.streamRateShift, format.rateShift,
                                             info.channels, downmix, info.bandLayout);
    if (result != kSetUpOk) {
        // The header parse accepts values the decoder cannot take (three channels, say).
        showPlayerMessage(result == kSetUpNoMemory ? "Sorry, not enough memory to play" : "Bad file format\n");
        return false;
    }
    format_ = format;
    frameCount_ = decoder_.frameCount;
    streamFrameLength_ = decoder_.streamFrameLength;
    // Set only on success, so release frees only a decoder that was set up.
    decoderReady_ = true;
    return true;
}

void Player::release()
{
    if (decoderReady_)
        decoder_.decoderFree();
    decoderReady_ = false;
}

bool Player::start(RunBody body, const StreamFile& file, int prioritySetting, HWND notify)
{
    // Cleared before the run counts as under way, so no stop asked for from now on is lost.
    stop_ = false;
    wave_.clearPause();
    // Each run gets a new number. For example, run 3 ended by stopAndWait leaves thread_ null. Its
    // late kRunEndedMessage, carrying 3, is then dropped, and if run 4 has started, 3 differs from
    // 4.
    context_.reset(new RunContext{.decoder = decoder_,
                                  .wave = wave_,
                                  .stop = stop_,
                                  .format = format_,
                                  .info = file.info(),
                                  .file = file.bytes(),
                                  .priority = threadPriority(prioritySetting),
                                  .notify = notify,
                                  .run = ++runNumber_,
                                  .body = std::move(body),
                                  .reports = {},
                                  .progressStep = 0,
                                  .progressPosted = false});
    // The thread gets a raw pointer; context_ keeps ownership until finishRun.
    thread_ = CreateThread(nullptr, 0, runThreadMain, context_.get(), 0, nullptr);
    if (!thread_) {
        const DWORD error = GetLastError();
        // No thread will read the context. The decoder stays prepared for another start.
        context_.reset();
        showBox(systemErrorMessage(error));
        return false;
    }
    return true;
}

int64_t Player::takeProgress()
{
    if (!context_)
        return 0;
    // Cleared before the step is read, so a step stored after the read posts a new message instead
    // of being lost.
    context_->progressPosted = false; // a step taken from now on is posted again
    return context_->progressStep;
}

void Player::requestStop()
{
    stop_ = true;
    // Wakes a thread blocked on the device so it sees stop_.
    wave_.wake();
}

std::vector<BoxText> Player::stopAndWait()
{
    if (!thread_)
        return {};
    requestStop();
    return finishRun();
}

bool Player::endRun(WPARAM run, std::vector<BoxText>& reports)
{
    if (!thread_ || run != runNumber_)
        return false;
    reports = finishRun();
    return true;
}

std::vector<BoxText> Player::finishRun()
{
    // The thread reads the context until it returns, so the context is freed only after this wait.
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
    std::vector<BoxText> reports = std::move(context_->reports);
    context_.reset();
    release();
    seek(0);
    wave_.clearPause();
    return reports;
}

FrameCounters Player::counters() const { return {frameCount_, streamFrameLength_, decoder_.nextFrame()}; }

// With frameCount_ at 100, seek(150) keeps 100 and seek(-5) keeps 0.
int32_t Player::seek(int32_t frame) { return decoder_.decoderSeek(std::clamp(frame, 0, frameCount_)); }

} // namespace zarrow::win
