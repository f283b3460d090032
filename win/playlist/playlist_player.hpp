#pragma once
// The playlist player: plays the entries of a snapshot of the Play list one after another. A
// state machine on the window thread, driven by the Play list's Play/Stop button, by the end of
// the run of each entry and by a timer for the pause between two entries; it has no thread of
// its own and polls nothing. The list window may close and open again while it runs.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/playlist/playlist_order.hpp"

namespace zarrow::win {

// What the playlist player asks of the program that owns it.
class PlaylistHost {
public:
    enum class Started {
        yes,    // the entry's run is under way; its end comes through onEntryEnded
        no,     // the entry cannot be played (the user has been told) or its run is already over
        notNow  // the program is busy with another command (a box is up): try again later
    };
    // Opens the file and starts a run of it.
    virtual Started playEntry(const std::string& fileName) = 0;
    // Stops the entry's run if it is still under way.
    virtual void stopEntry() = 0;

protected:
    ~PlaylistHost() = default;
};

class PlaylistPlayer {
public:
    explicit PlaylistPlayer(PlaylistHost& host) : host_(host) {}
    // The window whose WM_TIMER with kPauseTimerId is passed to onPauseOver; set before start.
    void setTimerWindow(HWND window) { timerWindow_ = window; }

    static constexpr UINT_PTR kPauseTimerId = 1;

    // The list as it stands when Play is pressed: its file names in display order, and for each
    // whether it is selected (1) or not (0).
    struct Snapshot {
        std::vector<std::string> fileNames;
        std::vector<uint8_t> selected;
    };
    // Play: starts a run over the snapshot; nothing when one is under way.
    void start(Snapshot snapshot, const PlayOptions& options);
    // Stop: ends the run and the entry it plays. Nothing when no run is under way.
    void stop();
    bool running() const { return state_ != State::idle; }
    // The media keys Next and Previous: the entry under way ends and the next one in the run's
    // order plays at once, or the one played before it again. Nothing when no run is under way.
    void skip(bool back);

    // The run of the entry it started has ended.
    void onEntryEnded();
    // The pause between two entries is over (WM_TIMER kPauseTimerId of the timer window).
    void onPauseOver();

    // The Play list window shows the run (its Play button reads "Stop" and the list is locked)
    // while it is attached; it attaches itself when it opens and detaches when it closes.
    void attach(HWND listWindow);
    void detach() { listWindow_ = nullptr; }

private:
    enum class State { idle, starting, playing, pausing };

    void playNext();
    void pauseThenNext();
    void finish();
    void showRunning() const;

    PlaylistHost& host_;
    HWND timerWindow_ = nullptr;
    HWND listWindow_ = nullptr;
    State state_ = State::idle;
    std::vector<std::string> fileNames_;
    std::optional<PlaylistRun> run_;
    int retryIndex_ = -1; // an entry to try again: the program was busy when its turn came
};

} // namespace zarrow::win
