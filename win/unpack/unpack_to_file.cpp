/*
 * Chooses and creates the output file on the window thread, then decodes into it on the run
 * thread. createUnpackTarget gets a name from outputName, which either asks, takes the name
 * derived from the stream's stored source name, or asks when none is usable. It then creates the
 * file empty. unpackToFile wraps the handle in a HandleSink and runs unpackRun with a progress
 * callback. Afterwards it closes the file, deletes it after some outcomes, and turns the outcome
 * into messages on run.reports.
 */
#include "win/unpack/unpack_to_file.hpp"

#include "core/unpack/source_name.hpp"
#include "core/unpack/unpack_run.hpp"
#include "win/shell/file_dialog.hpp"
#include "win/shell/message_boxes.hpp"
#include "win/shell/system_text.hpp"
#include "win/unpack/handle_sink.hpp"

namespace zarrow::win {

namespace {

std::optional<std::string> askForName(HWND owner, const char* offered)
{
    char chosen[kFileNameSize] = "";
    // lstrcpynA cuts the stored name to the buffer and always ends it with a terminator, so a long
    // name cannot overrun the dialog's buffer.
    lstrcpynA(chosen, offered, kFileNameSize);
    if (!showFileDialog(owner, "Save unpacked file as ...", "All Files (*.*)\0*.*\0", chosen, nullptr,
                        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN,
                        kDialogSave | (offered[0] ? kDialogPrefilled : 0)))
        return std::nullopt;
    return std::string(chosen);
}

std::optional<std::string> outputName(HWND owner, const StreamInfo& info, bool askName)
{
    if (askName)
        return askForName(owner, info.sourceName);
    if (auto stored = outputNameFromSource(info.sourceName))
        return stored;
    return askForName(owner, "");
}

void report(RunContext& run, const UnpackResult& result, const HandleSink& sink, const std::string& name)
{
    switch (result.outcome) {
    case UnpackOutcome::finished:
    // These two go on to the header check below; each failure adds its one message and returns.
    case UnpackOutcome::stopped: break;
    case UnpackOutcome::writeFailed:
        run.reports.push_back(playerMessage("Can't write file " + name + ": " + systemText(sink.error())));
        return;
    case UnpackOutcome::tooLong:
        run.reports.push_back(
            playerMessage("The sound is too long for a WAV or AU file (4 GB); choose another file type or rate"));
        return;
    case UnpackOutcome::noMemory: run.reports.push_back(systemErrorMessage(ERROR_NOT_ENOUGH_MEMORY)); return;
    case UnpackOutcome::badSetUp: run.reports.push_back(playerMessage("Bad file format\n")); return;
    }
    if (!result.headerMatchesData)
        run.reports.push_back(playerMessage("The header of " + name + " states more data than the file holds"));
}

} // namespace

std::optional<UnpackTarget> createUnpackTarget(HWND owner, const StreamInfo& info, bool askName)
{
    // No name here means the user cancelled the name dialog.
    std::optional<std::string> name = outputName(owner, info, askName);
    if (!name)
        return std::nullopt;
    const HANDLE file =
        CreateFileA(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        showPlayerMessage("Can't create file");
        return std::nullopt;
    }
    return UnpackTarget{std::move(*name), file};
}

void unpackToFile(RunContext& run, UnpackTarget target)
{
    HandleSink sink(target.file);
    const int32_t shift = progressShift(unpackProgressTotal(run.format));
    int64_t shownStep = -1;
    const UnpackJob job{.format = run.format,
                        .info = run.info, // the run counts the raw bytes off as it writes them
                        .file = run.file,
                        .sink = sink,
                        .stop = run.stop,
                        .progress = [&](int64_t position) {
                            // Only a change of step reaches showProgress. With shift 10, positions
                            // 0 to 1023 all give step 0. shownStep starting at -1 makes the first
                            // call always show.
                            if (const int64_t step = position >> shift; step != shownStep) {
                                shownStep = step;
                                run.showProgress(step);
                            }
                        }};
    // The bands were applied when the run started, and the Equalizer window applies every move
    // since: applying the run's copy again would undo those.
    const UnpackResult result = unpackRun(run.decoder, job);
    // Closed before the delete below, which would fail on a file still open without delete
    // sharing.
    CloseHandle(target.file);
    // A run that wrote nothing at all leaves no empty file behind.
    if (result.outcome == UnpackOutcome::tooLong || result.outcome == UnpackOutcome::noMemory ||
        result.outcome == UnpackOutcome::badSetUp)
        DeleteFileA(target.name.c_str());
    report(run, result, sink, target.name);
}

} // namespace zarrow::win
