#include "win/app/player_app.hpp"

#include <commctrl.h>
#include <shellapi.h>

#include "core/unpack/unpack_run.hpp"
#include "win/app/info_boxes.hpp"
#include "win/app/main_window.hpp"
#include "win/app/options_dialog.hpp"
#include "win/player/playback.hpp"
#include "win/player/run_messages.hpp"
#include "win/resources/resource_ids.h"
#include "win/shell/dpi.hpp"
#include "win/shell/dropped_files.hpp"
#include "win/shell/window_object.hpp"
#include "win/unpack/unpack_to_file.hpp"

namespace zarrow::win {

namespace {

// Marks a command under way for as long as it runs, boxes and dialogs included.
class CommandScope {
public:
    explicit CommandScope(bool& showing) : showing_(showing), before_(showing) { showing_ = true; }
    ~CommandScope() { showing_ = before_; }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    bool& showing_;
    bool before_;
};

} // namespace

PlayerApp::PlayerApp(const PlayerSettings& settings)
    : settings_(settings),
      equalizer_(settings_.equalizer, [this](const std::array<uint8_t, 11>& bands) { player_.applyBands(bands); }),
      playlistPlayer_(*this),
      playlistWindow_(settings_.playlist, playlistPlayer_)
{
}

PlayerApp::~PlayerApp() { shutDown(); }

bool PlayerApp::createWindows()
{
    registerMainClass(mainProcedure);
    registerStatusClass();
    EqualizerWindow::registerClass();
    PlaylistWindow::registerClass();
    main_ = createMainWindow(settings_.main.x, settings_.main.y, this);
    if (!main_)
        return false;
    playlistPlayer_.setTimerWindow(main_);
    DragAcceptFiles(main_, TRUE);
    equalizer_.createIfShown(main_);
    playlistWindow_.createIfShown(main_);
    return true;
}

void PlayerApp::openFromCommandLine(const StartupCommand& command)
{
    if (command.fileName.empty())
        return;
    openCommand(command.fileName.c_str());
    if (fileReady_ && command.play)
        playCommand();
}

PlayerSettings PlayerApp::shutDown()
{
    leaving_ = true;
    playlistPlayer_.stop();
    player_.stopAndWait();
    progress_.close();
    player_.release();
    PlayerSettings saved = settings_;
    if (keptPlaylistShow_ >= 0) {
        saved.playlist.show = keptPlaylistShow_;
        saved.equalizer.show = keptEqualizerShow_;
    }
    // After File, Exit the windows still stand: they go now, while the objects their procedures
    // reach are alive. What they record as they go is not saved (the places read at start-up
    // are), but the Play list window writes its list.
    if (main_)
        DestroyWindow(main_);
    return saved;
}

LRESULT CALLBACK PlayerApp::mainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PlayerApp* app = windowObject<PlayerApp>(window, message, lParam);
    return app ? app->onMessage(window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT PlayerApp::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const MainControls controls = createMainControls(window, status_);
        statusWindow_ = controls.status;
        positionBar_ = controls.positionBar;
        enablePlayControls(window, false);
        return 0;
    }
    case WM_CLOSE:
        keepToolWindowShows();
        break;
    case WM_DESTROY:
        // Nothing starts from now on; what still runs is stopped once the message loop is over.
        leaving_ = true;
        recordMainPlace(window, settings_.main);
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        main_ = statusWindow_ = positionBar_ = nullptr;
        break;
    case WM_COMMAND:
        onCommand(LOWORD(wParam));
        DefWindowProcA(window, message, wParam, lParam);
        return 0;
    case kDpiChangedMessage:
        applyDpiChange(window, wParam, lParam);
        return 0;
    case WM_DROPFILES:
        onDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_APPCOMMAND:
        if (onMediaKey(GET_APPCOMMAND_LPARAM(lParam)))
            return TRUE;
        break;
    case WM_HSCROLL:
        onPositionBar(LOWORD(wParam));
        break;
    case WM_TIMER:
        if (wParam == PlaylistPlayer::kPauseTimerId) {
            playlistPlayer_.onPauseOver();
            return 0;
        }
        break;
    case kRunPositionMessage:
        if (player_.running() && wParam == player_.runNumber())
            showPosition();
        return 0;
    case kRunProgressMessage:
        if (player_.running() && wParam == player_.runNumber())
            progress_.setStep(player_.takeProgress());
        return 0;
    case kRunEndedMessage:
        onRunEnded(wParam);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void PlayerApp::onCommand(int id)
{
    switch (id) {
    case IDC_OPEN:
    case IDM_OPEN: openCommand(nullptr); break;
    case IDC_PLAY:
    case IDM_PLAY: playCommand(); break;
    case IDM_STOP: stopCommand(); break;
    case IDM_BACK_ONE: seekBy(-1); break;
    case IDM_FORWARD_ONE: seekBy(1); break;
    case IDM_BACK_TEN: seekBy(-10); break;
    case IDM_FORWARD_TEN: seekBy(10); break;
    case IDM_EXIT: exitCommand(); break;
    case IDM_EQUALIZER: equalizer_.show(main_); break;
    case IDM_PLAYLIST: playlistWindow_.show(main_); break;
    case IDM_OPTIONS: optionsCommand(); break;
    case IDM_ABOUT: showAboutBox(main_); break;
    case IDM_CONTACT: showContactBox(main_); break;
    case IDM_BUGS: showBugsBox(main_); break;
    default: break;
    }
}

void PlayerApp::openCommand(const char* path)
{
    if (!commandMayRun())
        return;
    const CommandScope command(commandShowing_);
    openFile(path, false);
}

// Opens a file (asking for one when path is null) and makes it ready to play; a cancelled or
// failed open keeps the file loaded before. A file the user opens ends the playlist player's
// run: the user has taken over. True when the file is open and the decoder set up on it.
bool PlayerApp::openFile(const char* path, bool forPlaylist)
{
    const StreamFile::Opened opened = file_.open(main_, path, [&] {
        // The decoder reads the stream inside the mapped view: no run may outlive it.
        if (!forPlaylist)
            playlistPlayer_.stop();
        stopRun();
        player_.release();
    });
    switch (opened) {
    case StreamFile::Opened::unchanged: return false;
    case StreamFile::Opened::unplayable:
        // The file the decoder was set up on is gone; nothing may decode from it.
        fileReady_ = false;
        showFile();
        break;
    case StreamFile::Opened::ready:
        fileReady_ = true;
        player_.prepare(file_, settings_, settings_.file.unpackToFile != 0);
        showFile();
        SendMessageA(positionBar_, TBM_SETPOS, TRUE, 0); // the new file starts at its beginning
        break;
    }
    enablePlayControls(main_, fileReady_);
    return fileReady_ && player_.ready();
}

// Starts a run when none is under way, else pauses or resumes it.
void PlayerApp::playCommand()
{
    if (player_.running()) {
        if (player_.paused())
            player_.resume();
        else
            player_.pause();
        showPlayLabels(main_, !player_.paused());
        return;
    }
    if (!commandMayRun())
        return;
    const CommandScope command(commandShowing_);
    playlistPlayer_.stop();
    startRun();
}

void PlayerApp::stopCommand()
{
    playlistPlayer_.stop();
    stopRun();
}

void PlayerApp::seekBy(int32_t frames)
{
    if (!fileReady_ || !barFollows_)
        return;
    seek(player_.counters().nextFrame + frames);
    SendMessageA(positionBar_, TBM_SETPOS, TRUE, player_.counters().nextFrame);
}

bool PlayerApp::onMediaKey(int command)
{
    switch (command) {
    case APPCOMMAND_MEDIA_PLAY_PAUSE:
        if (fileReady_)
            playCommand();
        return true;
    case APPCOMMAND_MEDIA_STOP: stopCommand(); return true;
    case APPCOMMAND_MEDIA_NEXTTRACK: playlistPlayer_.skip(false); return true;
    case APPCOMMAND_MEDIA_PREVIOUSTRACK: playlistPlayer_.skip(true); return true;
    default: return false;
    }
}

void PlayerApp::onDropFiles(HDROP drop)
{
    const DroppedFiles files = takeDroppedFiles(drop);
    if (!commandMayRun())
        return; // dropped while a box is up: as a click would be, refused quietly
    bool opened = false;
    {
        const CommandScope command(commandShowing_);
        reportRefusedDrops(files.refused);
        if (!files.zarrow.empty() && !leaving_)
            opened = openFile(files.zarrow.front().c_str(), false);
    }
    if (opened)
        playCommand();
    if (files.zarrow.size() > 1 && !leaving_)
        playlistWindow_.appendFiles(main_, {files.zarrow.begin() + 1, files.zarrow.end()});
}

void PlayerApp::optionsCommand()
{
    if (!commandMayRun())
        return;
    const CommandScope command(commandShowing_);
    playlistPlayer_.stop();
    stopRun();
    runOptionsDialog(main_, settings_);
}

// File, Exit: the windows stay, so the places recorded at destruction keep the values read at
// start-up. Also while another command shows its box: nothing starts after it.
void PlayerApp::exitCommand()
{
    keepToolWindowShows();
    leaving_ = true;
    playlistPlayer_.stop();
    stopRun();
    player_.release();
    PostQuitMessage(0);
}

void PlayerApp::keepToolWindowShows()
{
    keptEqualizerShow_ = settings_.equalizer.show;
    keptPlaylistShow_ = settings_.playlist.show;
}

// Starts where the position bar stands: the set-up puts the position back to 0. Called within a
// command. The dialogs and boxes of the set-up come before the run: the run's thread shows none.
bool PlayerApp::startRun()
{
    if (!fileReady_ || leaving_)
        return false;
    const int32_t position = player_.counters().nextFrame;
    const bool unpacking = settings_.file.unpackToFile != 0;
    if (!player_.prepare(file_, settings_, unpacking)) {
        showFile(); // a file the decoder refuses shows no length
        return false;
    }
    player_.seek(position);
    // Applied before the run starts; a band moved from now on (while a dialog below is up, say)
    // goes into the decoder as it moves.
    player_.applyBands(settings_.equalizer.bands);

    Player::RunBody body = playbackRun;
    if (unpacking) {
        std::optional<UnpackTarget> target = createUnpackTarget(main_, file_.info(), settings_.file.askName != 0);
        if (target && leaving_) { // the program was closed while the name was asked for
            CloseHandle(target->file);
            DeleteFileA(target->name.c_str());
            target.reset();
        }
        if (!target) {
            // As after a run: the decoder goes, the position goes back to the beginning.
            player_.release();
            seek(0);
            SendMessageA(positionBar_, TBM_SETPOS, TRUE, 0);
            return false;
        }
        progress_.open(main_, unpackProgressTotal(player_.format()), "Writing to " + target->name,
                       [this] { player_.requestStop(); });
        body = [target = *target](RunContext& run) { unpackToFile(run, target); };
    }
    if (!player_.start(std::move(body), file_, settings_.output.priority, main_)) {
        progress_.close();
        return false;
    }
    showPlayLabels(main_, true);
    return true;
}

// Stops the run under way, if any, and waits for it: no longer than its thread takes to see the
// stop, since that thread never waits for this one.
void PlayerApp::stopRun()
{
    if (!player_.running())
        return;
    runForPlaylist_ = false;
    runOver(player_.stopAndWait());
}

void PlayerApp::onRunEnded(WPARAM run)
{
    std::vector<BoxText> reports;
    if (!player_.endRun(run, reports))
        return; // a run already stopped and waited for
    const bool forPlaylist = runForPlaylist_;
    runForPlaylist_ = false;
    runOver(std::move(reports));
    if (forPlaylist)
        playlistPlayer_.onEntryEnded();
}

void PlayerApp::runOver(std::vector<BoxText> reports)
{
    progress_.close();
    if (positionBar_)
        SendMessageA(positionBar_, TBM_SETPOS, TRUE, 0);
    if (main_)
        showPlayLabels(main_, false);
    showFile();
    if (leaving_)
        return;
    const CommandScope command(commandShowing_);
    for (const BoxText& box : reports)
        showBox(box);
}

void PlayerApp::onPositionBar(int request)
{
    // The message's thumb position has 16 bits; the bar's own holds frames past 65,535.
    const auto thumb = static_cast<int32_t>(SendMessageA(positionBar_, TBM_GETPOS, 0, 0));
    const FrameCounters counters = player_.counters();
    // Line and page steps both move by one frame. Dragging the thumb seeks once, when it is
    // released.
    switch (request) {
    case TB_LINEUP:
    case TB_PAGEUP: seek(counters.nextFrame - 1); break;
    case TB_LINEDOWN:
    case TB_PAGEDOWN: seek(counters.nextFrame + 1); break;
    case TB_THUMBPOSITION: seek(thumb); break;
    case TB_THUMBTRACK: barFollows_ = false; break;
    case TB_TOP: seek(0); break;
    case TB_BOTTOM: seek(counters.frameCount - 1); break;
    case TB_ENDTRACK: barFollows_ = true; break;
    default: break;
    }
}

void PlayerApp::seek(int32_t frame)
{
    player_.seek(frame);
    status_.nextFrame = player_.counters().nextFrame;
    if (statusWindow_)
        refreshStatusPosition(statusWindow_);
}

// The position of the run under way: on the bar unless the user holds its thumb, and on the
// status display.
void PlayerApp::showPosition()
{
    const int32_t frame = player_.counters().nextFrame;
    if (barFollows_ && positionBar_)
        SendMessageA(positionBar_, TBM_SETPOS, TRUE, frame);
    status_.nextFrame = frame;
    if (statusWindow_)
        refreshStatusPosition(statusWindow_);
}

// The open file on the status display, the position bar's range included.
void PlayerApp::showFile()
{
    const StreamInfo& info = file_.info();
    const FrameCounters counters = player_.counters();
    status_.name = file_.displayName();
    status_.sampleRate = info.sampleRate;
    status_.channels = info.channels;
    status_.streamBytes = info.statedStreamBytes; // a file cut short still shows its own bit rate
    status_.frameCount = counters.frameCount;
    status_.streamFrameLength = counters.streamFrameLength;
    status_.nextFrame = counters.nextFrame;
    if (statusWindow_)
        refreshStatus(statusWindow_);
    if (positionBar_)
        setPositionRange(positionBar_, counters.frameCount);
}

PlaylistHost::Started PlayerApp::playEntry(const std::string& fileName)
{
    if (leaving_)
        return Started::no;
    if (commandShowing_)
        return Started::notNow;
    const CommandScope command(commandShowing_);
    if (!openFile(fileName.c_str(), true) || !startRun())
        return Started::no;
    runForPlaylist_ = true;
    return Started::yes;
}

void PlayerApp::stopEntry() { stopRun(); }

} // namespace zarrow::win
