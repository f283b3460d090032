#pragma once
// The unpack run: the run's body when the options say "Unpack to file". The window thread
// chooses and creates the output file before the run starts (asking for a name when it must);
// the run's thread decodes the prepared stream from its first frame into it until the end, a
// stop request (Cancel among them) or a failed write.

#include <windows.h>

#include <optional>
#include <string>

#include "core/container/stream_info.hpp"
#include "win/player/run_context.hpp"

namespace zarrow::win {

struct UnpackTarget {
    std::string name;
    HANDLE file = INVALID_HANDLE_VALUE; // created empty, for writing; closed by the run
};

// Window thread. With askName, "Save unpacked file as ..." offers the stored name and the
// name chosen is taken as it stands. Otherwise the name stored in the Zarrow file is used, cut
// to its last component in the current folder (it comes from whoever made the file), and the
// user is asked for a name when nothing usable is left. Nothing when the user cancels or the
// file cannot be created (the user has been told "Can't create file").
std::optional<UnpackTarget> createUnpackTarget(HWND owner, const StreamInfo& info, bool askName);

// Run thread: writes the run into the target and closes it, telling the progress (in steps of
// progressShift) whenever it moves a step.
void unpackToFile(RunContext& run, UnpackTarget target);

} // namespace zarrow::win
