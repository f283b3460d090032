#pragma once
// The owner of everything the program changes: the settings, the open file, the player with its
// decoder and run, the playlist player, the tool windows' objects and what the status display
// shows. One object, made in WinMain and reached from the main window's user data. All of it
// lives on the window thread: only the window thread opens files, sets the decoder up, starts
// and stops runs, shows boxes and changes what the windows show. A run's thread posts
// kRunPositionMessage, kRunProgressMessage and kRunEndedMessage to the main window.

#include <windows.h>

#include "core/settings/player_settings.hpp"
#include "core/shell/command_line.hpp"
#include "win/app/status_display.hpp"
#include "win/container/stream_file.hpp"
#include "win/equalizer/equalizer_window.hpp"
#include "win/player/player.hpp"
#include "win/playlist/playlist_player.hpp"
#include "win/playlist/playlist_window.hpp"
#include "win/unpack/progress_dialog.hpp"

namespace zarrow::win {

class PlayerApp final : public PlaylistHost {
public:
    explicit PlayerApp(const PlayerSettings& settings);
    ~PlayerApp();
    PlayerApp(const PlayerApp&) = delete;
    PlayerApp& operator=(const PlayerApp&) = delete;

    // Registers the window classes and creates the main window with the tool windows that were
    // open at the last exit. False when the main window cannot be made.
    bool createWindows();
    // The file named on the command line, played at once with /p.
    void openFromCommandLine(const StartupCommand& command);
    HWND mainWindow() const { return main_; }
    // The window whose dialog keys the message loop handles: the progress dialog while it is up.
    HWND dialogWindow() const { return progress_.window(); }
    // After the message loop: nothing may still play or unpack from the mapped file, and no
    // window outlives the owner. Returns the settings to save.
    PlayerSettings shutDown();

private:
    static LRESULT CALLBACK mainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // PlaylistHost
    Started playEntry(const std::string& fileName) override;
    void stopEntry() override;

    // The commands. Each that may show a box runs as a command; one that arrives while another
    // is showing its box is refused quietly (the playlist player's next entry waits its turn).
    bool commandMayRun() const { return !commandShowing_ && !leaving_; }
    void onCommand(int id);
    void openCommand(const char* path);
    bool openFile(const char* path, bool forPlaylist);
    void playCommand();
    void optionsCommand();
    // Escape and the Stop media key: the run ends, as when another file is opened.
    void stopCommand();
    // The arrow and page keys: the position moves by frames, playing or not.
    void seekBy(int32_t frames);
    // WM_APPCOMMAND: false for a command that is not one of the media keys.
    bool onMediaKey(int command);
    // Files dropped on the main window: the first Zarrow file opens and plays, the others go to
    // the end of the play list; anything else is refused, in one box naming it.
    void onDropFiles(HDROP drop);
    void exitCommand();

    bool startRun();
    void stopRun();
    // The run is over (ended or stopped): the windows show it, then its failures are shown.
    void runOver(std::vector<BoxText> reports);
    void onRunEnded(WPARAM run);
    void onPositionBar(int request);
    void seek(int32_t frame);
    void showPosition();
    void showFile();
    void keepToolWindowShows();

    PlayerSettings settings_;
    // The tool windows' `show` settings as they were when the program was asked to close:
    // destroying the main window destroys those windows, which clears their settings.
    // -1 until then.
    int32_t keptEqualizerShow_ = -1;
    int32_t keptPlaylistShow_ = -1;

    StreamFile file_;
    Player player_;
    ProgressDialog progress_;
    StatusContent status_;
    EqualizerWindow equalizer_;
    PlaylistPlayer playlistPlayer_;
    PlaylistWindow playlistWindow_;

    HWND main_ = nullptr;
    HWND statusWindow_ = nullptr;
    HWND positionBar_ = nullptr;
    bool fileReady_ = false;        // a valid file is open: Play is enabled
    bool barFollows_ = true;        // false while the user drags the position bar's thumb
    bool commandShowing_ = false;   // a command is under way (it may be showing a box)
    bool leaving_ = false;          // File, Exit or the close box: nothing starts any more
    bool runForPlaylist_ = false;   // the run under way plays an entry of the playlist player
};

} // namespace zarrow::win
