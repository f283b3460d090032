#pragma once
// zr play FILE.zr...: plays Zarrow files through the sound server, one after the other. On a
// terminal one status line follows the playback, and keys control it: Space pauses and
// resumes, Left and Right seek 5 seconds, Up and Down change files, q quits.

#include <atomic>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace zr {

struct PlayOptions {
    std::vector<std::string> inputs;
    int rate = 44100;
    bool mono = false;
    std::string equalizer; // --eq: eleven comma-separated band settings
};

void addPlayCommand(CLI::App& app, PlayOptions& options);

// Plays every file; prints one line per file that cannot be played on standard error.
// Returns the exit status: 0 when every file played (or q ended the run), 1 when a file could
// not be played or the sound server cannot be reached, 130 when interrupted.
int runPlay(const PlayOptions& options, const std::atomic<bool>& interrupted);

} // namespace zr
