#pragma once
// The player's one status line on a terminal: which file, where in it, its bit rate and a
// progress bar, redrawn in place.

#include <cstdint>
#include <string>

namespace zr {

struct PlayStatus {
    std::string name;        // as given, made printable
    int index = 0;           // 1-based, of `count` files
    int count = 0;
    int64_t position = 0;    // samples per channel heard
    int64_t length = 0;      // samples per channel of the file
    int32_t sampleRate = 0;
    std::string bitRate;     // kbit/s, or "--"
    bool paused = false;
};

// "[2/3] name  0:12 / 3:05  41 kbit/s  [#####-----]  paused", fitted into `width` columns:
// the bar narrows first, then the name loses its beginning ("...").
std::string statusText(const PlayStatus& status, int width);

class StatusLine {
public:
    // Draws on standard error when it is a terminal; otherwise draws nothing.
    StatusLine();
    bool active() const { return active_; }
    void show(const PlayStatus& status);
    // Removes the line, so that a message printed next starts on a clean line.
    void clear();

private:
    bool active_;
    std::string shown_;
};

} // namespace zr
