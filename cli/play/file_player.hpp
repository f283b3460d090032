#pragma once
// Plays one Zarrow file through the sound server, following the keys and drawing the status
// line, until it ends, a key leaves it, an interrupt comes or the server fails.

#include <atomic>
#include <string>

#include "cli/play/sound_server.hpp"
#include "cli/play/status_line.hpp"
#include "core/play/pcm_stream.hpp"

namespace zr {

enum class PlayEnd {
    finished,     // played to its end
    previousFile, // Up
    nextFile,     // Down, or Right within the last 5 seconds
    quit,         // q
    interrupted,  // Ctrl+C or a termination request
    failed,       // the file cannot be played; PlayResult::failure says why
    serverLost,   // the sound server failed; PlayResult::failure says why
};

struct PlayResult {
    PlayEnd end = PlayEnd::finished;
    std::string failure;
};

struct PlayerContext {
    SoundServer& server;
    StatusLine& status;
    bool keys;                     // standard input is a terminal that sends keys
    std::string& keyRest;          // an escape sequence cut off by the last read
    const std::atomic<bool>& interrupted;
    int index;                     // 1-based, of `count` files
    int count;
};

PlayResult playFile(const std::string& path, const zarrow::PcmRequest& request, PlayerContext& context);

} // namespace zr
