/*
 * Fits the status into one terminal line on standard error and redraws it in place. StatusLine
 * measures the terminal on each show and writes nothing when the text has not changed. It
 * remembers what is shown, so clear() writes only while a line is up.
 */
#include "cli/play/status_line.hpp"

#include <algorithm>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

#include "core/shell/status_text.hpp"

namespace zr {

namespace {

constexpr int kMaxBarWidth = 30;
constexpr int kMinBarWidth = 10;

int terminalWidth()
{
    winsize size{};
    return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

std::string bar(int64_t position, int64_t length, int width)
{
    // Position 30 of length 120 at width 20 fills 5 columns; a length of 0 gives an empty bar.
    const int filled = length > 0 ? static_cast<int>(std::clamp<int64_t>(position * width / length, 0, width)) : 0;
    std::string text(1, '[');
    text.append(static_cast<size_t>(filled), '#').append(static_cast<size_t>(width - filled), '-').push_back(']');
    return text;
}

} // namespace

std::string statusText(const PlayStatus& status, int width)
{
    std::string counter;
    if (status.count > 1)
        counter.append(1, '[').append(std::to_string(status.index)).append(1, '/').append(std::to_string(status.count)).append("] ");
    const std::string times = zarrow::formatPosition(status.position, 1, status.sampleRate) + " / " +
                              zarrow::formatPosition(status.length, 1, status.sampleRate);
    const std::string details = "  " + times + "  " + status.bitRate + " kbit/s";
    const std::string paused = status.paused ? "  paused" : "";

    const int fixed = static_cast<int>(counter.size() + details.size() + paused.size());
    const int nameRoom = std::max(0, width - fixed);
    // The bar gets what is left after the name and its four extra columns, at most 30; under 10 it
    // is not drawn and its room goes to the name.
    const int barWidth = std::clamp(nameRoom - static_cast<int>(status.name.size()) - 4, 0, kMaxBarWidth);
    std::string name = status.name;
    const int room = nameRoom - (barWidth >= kMinBarWidth ? barWidth + 4 : 0);
    if (static_cast<int>(name.size()) > room) {
        std::string end;
        // Keeps the last room − 3 characters after "..."; with room 3 or less the name is left out
        // entirely.
        if (room > 3)
            end.append("...").append(name, name.size() - static_cast<size_t>(room - 3));
        name = end;
    }
    std::string text = counter + name + details;
    if (barWidth >= kMinBarWidth)
        text += "  " + bar(status.position, status.length, barWidth);
    return text + paused;
}

StatusLine::StatusLine() : active_(::isatty(STDERR_FILENO) == 1) {}

void StatusLine::show(const PlayStatus& status)
{
    if (!active_)
        return;
    // One column less than the terminal, so the text never fills the whole row.
    const std::string text = statusText(status, terminalWidth() - 1);
    if (text == shown_)
        return;
    // \r goes back to the start of the line, and ESC [K erases whatever a longer earlier text left
    // on the right.
    std::fprintf(stderr, "\r%s\033[K", text.c_str());
    std::fflush(stderr);
    shown_ = text;
}

void StatusLine::clear()
{
    if (!active_ || shown_.empty())
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_.clear();
}

} // namespace zr
