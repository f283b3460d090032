#pragma once
// zr pack SOURCE...: packs WAV and AU files into Zarrow files.

#include <atomic>
#include <string>
#include <sys/types.h>
#include <vector>

namespace CLI {
class App;
}

namespace zr {

struct PackOptions {
    std::vector<std::string> inputs;
    std::string output;    // -o: one file, or "-" for standard output
    std::string directory; // -d
    int layout = -1;       // --layout 0..4; -1 chooses it from the sound
    bool reuseTrees = false;
    bool force = false;
    unsigned jobs = 0; // 0: one per core
    bool quiet = false;
};

void addPackCommand(CLI::App& app, PackOptions& options);

// Packs every file; prints one line per failed file on standard error. Returns the exit
// status: 0 when every file was written, 1 when one failed, 2 for contradicting options, 130
// when interrupted.
int runPack(const PackOptions& options, const std::atomic<bool>& interrupted, mode_t fileMode);

} // namespace zr
