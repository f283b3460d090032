/*
 * Splits the player's command line into a file name and a play flag, taking a quoted first word
 * out before counting blank-separated words.
 */
#include "core/shell/command_line.hpp"

namespace zarrow {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

StartupCommand parseCommandLine(std::string_view tail)
{
    StartupCommand command;
    size_t at = 0;
    if (!tail.empty() && tail.front() == '"') {
        const size_t closing = tail.find('"', 1);
        const size_t end = closing == std::string_view::npos ? tail.size() : closing;
        command.fileName.assign(tail.substr(1, end - 1));
        // Without a closing quote, the name runs to the end of the text.
        at = closing == std::string_view::npos ? tail.size() : closing + 1;
    }

    // Text right after the closing quote still belongs to word 0 and is appended: "a b"c /p gives
    // the name "a bc" and sets play.
    int word = 0;
    bool inBlanks = false;
    for (; at < tail.size(); ++at) {
        const char c = tail[at];
        if (isBlank(c)) {
            if (!inBlanks)
                ++word;
            inBlanks = true;
            continue;
        }
        inBlanks = false;
        if (word == 0)
            command.fileName.push_back(c);
        else if (word == 1)
            command.play = true;
    }
    return command;
}

} // namespace zarrow
