// The unpack run: the player thread's run when the options say "Unpack to file". It decodes the
// prepared stream from its first frame into the output file while the progress dialog shows
// how far it is, until the end, Cancel, another stop request, or a failed write.

#include "win/player/unpack_link.hpp"

#include <optional>
#include <string>

#include "core/unpack/source_name.hpp"
#include "core/unpack/unpack_run.hpp"
#include "win/app/message_boxes.hpp"
#include "win/app/system_text.hpp"
#include "win/container/file_dialog.hpp"
#include "win/container/stream_file.hpp"
#include "win/player/player_state.hpp"
#include "win/unpack/handle_sink.hpp"
#include "win/unpack/progress_dialog.hpp"

namespace zarrow::win {

namespace {

// The name chosen in "Save unpacked file as ..." is taken as it stands. The name stored in the
// Zarrow file comes from whoever made the file: only its last component is used, in the
// current folder, and when nothing usable is left the user is asked for a name.
std::optional<std::string> outputName(HWND mainWindow)
{
    if (runSettings.askName)
        return std::string(streamInfo.sourceName);
    if (const auto stored = outputNameFromSource(streamInfo.sourceName))
        return stored;
    char chosen[kFileNameSize] = "";
    if (!showFileDialog(mainWindow, "Save unpacked file as ...", "All Files (*.*)\0*.*\0", chosen, nullptr,
                        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN, kDialogSave))
        return std::nullopt;
    return std::string(chosen);
}

void reportOutcome(const UnpackResult& result, const HandleSink& sink, const std::string& name)
{
    switch (result.outcome) {
    case UnpackOutcome::finished:
    case UnpackOutcome::stopped: break;
    case UnpackOutcome::writeFailed:
        showPlayerMessage(("Can't write file " + name + ": " + systemText(sink.error())).c_str());
        return;
    case UnpackOutcome::tooLong:
        showPlayerMessage("The sound is too long for a WAV or AU file (4 GB); choose another file type or rate");
        return;
    case UnpackOutcome::noMemory:
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        showSystemError(nullptr);
        return;
    case UnpackOutcome::badSetUp: showPlayerMessage("Bad file format\n"); return;
    }
    if (!result.headerMatchesData)
        showPlayerMessage(("The header of " + name + " states more data than the file holds").c_str());
}

} // namespace

void unpackToFileRun(HWND mainWindow)
{
    const std::optional<std::string> name = outputName(mainWindow);
    if (!name)
        return;
    const HANDLE file =
        CreateFileA(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        showPlayerMessage("Can't create file");
        return;
    }

    startProgressDialog(unpackProgressTotal(outputFormat), mainWindow, "Writing to " + *name);
    HandleSink sink(file);
    StreamInfo info = streamInfo; // the run counts the raw bytes off as it writes them
    const UnpackJob job{.format = outputFormat,
                        .info = info,
                        .file = mappedFile(),
                        .sink = sink,
                        // Cancel, the playlist's Stop or another file opened: the run stops
                        // after the block in hand.
                        .stop = stopRequest,
                        .progress = setProgress};
    // The bands were applied when the run started, and the Equalizer window has applied every
    // move since (made while the save dialog was up, say): applying the run's copy again would
    // undo those.
    const UnpackResult result = unpackRun(playerDecoder, job);
    closeProgressDialog();
    CloseHandle(file);
    // A run that wrote nothing at all leaves no empty file behind.
    if (result.outcome == UnpackOutcome::tooLong || result.outcome == UnpackOutcome::noMemory ||
        result.outcome == UnpackOutcome::badSetUp)
        DeleteFileA(name->c_str());
    reportOutcome(result, sink, *name);
}

} // namespace zarrow::win
