/*
 * Turns terminal bytes into player keys and puts a terminal into key mode. parseKeys joins what
 * the last read left in rest with the new bytes, so an arrow split between reads still counts.
 * RawKeys copies both settings into file-scope variables so the Ctrl+Z and fg handlers can swap
 * them.
 */
#include "cli/play/key_input.hpp"

#include <csignal>
#include <unistd.h>

namespace zr {

namespace {

std::optional<Key> arrowKey(char code)
{
    switch (code) {
    case 'A': return Key::previousFile;
    case 'B': return Key::nextFile;
    case 'C': return Key::forward;
    case 'D': return Key::back;
    default: return std::nullopt;
    }
}

} // namespace

std::vector<Key> parseKeys(std::string& rest, const std::vector<char>& bytes)
{
    std::string text = rest + std::string(bytes.begin(), bytes.end());
    rest.clear();
    std::vector<Key> keys;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ')
            keys.push_back(Key::pause);
        else if (c == 'q' || c == 'Q')
            keys.push_back(Key::quit);
        else if (c == '\033') {
            // An ESC at the very end, or ESC followed only by [ or O, may begin an arrow whose
            // rest has not come yet, so it and the bytes after it wait in rest: "q\033[" gives
            // quit and rest "\033[".
            if (i + 1 == text.size() || ((text[i + 1] == '[' || text[i + 1] == 'O') && i + 2 == text.size())) {
                rest = text.substr(i);
                break;
            }
            // Any other byte after ESC makes ESC count alone; that byte is then read as a key of
            // its own.
            if (text[i + 1] != '[' && text[i + 1] != 'O')
                continue;
            if (const auto key = arrowKey(text[i + 2]))
                keys.push_back(*key);
            i += 2;
        }
    }
    return keys;
}

namespace {

// The terminal's settings for the signal handlers: Ctrl+Z gives the shell the terminal as it
// was, and fg brings the key mode back.
int keyTerminal = -1;
termios userSettings{};
termios keySettings{};

extern "C" void onStop(int)
{
    ::tcsetattr(keyTerminal, TCSANOW, &userSettings);
    ::signal(SIGTSTP, SIG_DFL);
    ::raise(SIGTSTP); // stops the process once this handler returns
}

extern "C" void onContinue(int)
{
    ::tcsetattr(keyTerminal, TCSANOW, &keySettings);
    ::signal(SIGTSTP, onStop);
}

} // namespace

RawKeys::RawKeys(int fd) : fd_(fd)
{
    termios settings{};
    // When the settings cannot be read, saved_ stays empty, and the destructor then leaves the
    // terminal and the signal handlers alone.
    if (::tcgetattr(fd, &settings) != 0)
        return;
    saved_ = settings;
    settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    keyTerminal = fd;
    userSettings = *saved_;
    keySettings = settings;
    ::signal(SIGTSTP, onStop);
    ::signal(SIGCONT, onContinue);
    ::tcsetattr(fd, TCSANOW, &settings);
}

RawKeys::~RawKeys()
{
    if (!saved_)
        return;
    ::signal(SIGTSTP, SIG_DFL);
    ::signal(SIGCONT, SIG_DFL);
    ::tcsetattr(fd_, TCSANOW, &*saved_);
}

} // namespace zr
