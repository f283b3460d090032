#pragma once
// One file of zr unpack: where its output goes, and the run that writes it.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>

#include "core/settings/player_settings.hpp"

namespace zr {

// Where the outputs go: the name stored in each file, in the current folder or a given one;
// one named file; or standard output.
struct Destination {
    enum class Kind { storedName, namedFile, standardOutput } kind = Kind::storedName;
    std::filesystem::path path; // the folder (empty: the current one) or the file
};

struct UnpackPlan {
    std::string input;
    std::filesystem::path output; // empty for standard output
    int64_t runSamples = 0;       // samples over all channels, for the progress bar
    std::string failure;          // the line to report when the file cannot be unpacked
};

// Reads the file's header and works out its output.
UnpackPlan planUnpack(const std::string& input, const Destination& destination,
                      const zarrow::PlayerSettings& settings);

struct JobSettings {
    zarrow::PlayerSettings settings;
    bool overwrite = false;
    mode_t fileMode = 0644; // permissions of created files
};

// Decodes the file with a fresh decoder (noise seed 0) and writes its output, under a
// temporary name put in place only when complete. progress follows the samples written.
// Returns the line to report, empty on success.
std::string runUnpackJob(const UnpackPlan& plan, const JobSettings& job, std::atomic<int64_t>& progress,
                         const std::atomic<bool>& stop);

} // namespace zr
