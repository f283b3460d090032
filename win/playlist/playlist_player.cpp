#include "win/playlist/playlist_player.hpp"

#include "win/playlist/playlist_window.hpp"

namespace zarrow::win {

namespace {

// The pause between two entries.
constexpr UINT kPauseMs = 500;

// A seed that differs from run to run and from process to process.
uint64_t runSeed()
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return static_cast<uint64_t>(counter.QuadPart) ^ (GetTickCount64() << 20) ^
           (static_cast<uint64_t>(GetCurrentProcessId()) << 44);
}

} // namespace

void PlaylistPlayer::start(Snapshot snapshot, const PlayOptions& options)
{
    if (state_ != State::idle)
        return;
    fileNames_ = std::move(snapshot.fileNames);
    run_.emplace(options, std::move(snapshot.selected), runSeed());
    state_ = State::pausing;
    showRunning();
    playNext();
}

void PlaylistPlayer::stop()
{
    if (state_ == State::idle)
        return;
    const bool entryPlays = state_ == State::playing || state_ == State::starting;
    finish();
    if (entryPlays)
        host_.stopEntry();
}

void PlaylistPlayer::playNext()
{
    const int index = retryIndex_ >= 0 ? retryIndex_ : run_->next();
    retryIndex_ = -1;
    if (index < 0) {
        finish();
        return;
    }
    state_ = State::starting;
    // Opening the entry may show a box, whose message loop may bring a Stop or the end of the
    // entry's run before playEntry returns: the state says what happened meanwhile.
    const PlaylistHost::Started started = host_.playEntry(fileNames_[static_cast<size_t>(index)]);
    if (state_ != State::starting) {
        if (started == PlaylistHost::Started::yes && state_ == State::idle)
            host_.stopEntry(); // Stop came while the entry was opened
        return;
    }
    switch (started) {
    case PlaylistHost::Started::yes: state_ = State::playing; break;
    // A file that cannot be played has been reported; the run goes on after the pause.
    case PlaylistHost::Started::no: pauseThenNext(); break;
    case PlaylistHost::Started::notNow:
        // The same entry again once the other command is over.
        retryIndex_ = index;
        pauseThenNext();
        break;
    }
}

void PlaylistPlayer::skip(bool back)
{
    if (state_ != State::playing && state_ != State::pausing)
        return;
    KillTimer(timerWindow_, kPauseTimerId);
    const bool entryPlays = state_ == State::playing;
    // Pausing: the end of the stopped entry's run starts nothing more.
    state_ = State::pausing;
    if (entryPlays)
        host_.stopEntry();
    if (state_ != State::pausing)
        return; // stopped meanwhile
    // Back goes to the entry before; forward skips an entry left waiting for its turn too.
    retryIndex_ = back ? run_->previous() : -1;
    playNext();
}

void PlaylistPlayer::onEntryEnded()
{
    if (state_ == State::playing || state_ == State::starting)
        pauseThenNext();
}

void PlaylistPlayer::pauseThenNext()
{
    state_ = State::pausing;
    SetTimer(timerWindow_, kPauseTimerId, kPauseMs, nullptr);
}

void PlaylistPlayer::onPauseOver()
{
    KillTimer(timerWindow_, kPauseTimerId);
    if (state_ == State::pausing)
        playNext();
}

void PlaylistPlayer::finish()
{
    KillTimer(timerWindow_, kPauseTimerId);
    state_ = State::idle;
    retryIndex_ = -1;
    run_.reset();
    fileNames_.clear();
    showRunning();
}

void PlaylistPlayer::attach(HWND listWindow)
{
    listWindow_ = listWindow;
    showRunning();
}

void PlaylistPlayer::showRunning() const
{
    if (listWindow_)
        showPlaylistRunning(listWindow_, state_ != State::idle);
}

} // namespace zarrow::win
