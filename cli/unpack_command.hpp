#pragma once
// zr unpack FILE.zr...: decodes Zarrow files to ".WAV", ".AU" or the rebuilt source file.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace CLI {
class App;
}

namespace zr {

struct UnpackOptions {
    std::vector<std::string> inputs;
    std::string output;    // -o: one file, or "-" for standard output
    std::string directory; // -d
    std::string type = "original";
    int rate = 44100;
    bool mono = false;
    std::string equalizer; // --eq: eleven comma-separated band settings
    bool force = false;
    unsigned jobs = 0; // 0: one per core
    bool quiet = false;
};

// The equalizer's eleven settings bytes of --eq: two channel levels, then the nine points;
// nothing when the text is not eleven numbers 0-255 separated by commas.
std::optional<std::array<uint8_t, 11>> parseBands(const std::string& text);

void addUnpackCommand(CLI::App& app, UnpackOptions& options);

// Unpacks every file; prints one line per failed file on standard error. Returns the exit
// status: 0 when every file was written, 1 when one failed, 2 for contradicting options, 130
// when interrupted.
int runUnpack(const UnpackOptions& options, const std::atomic<bool>& interrupted, mode_t fileMode);

} // namespace zr
