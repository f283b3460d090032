#pragma once
// The player's keys, read from the terminal without waiting for Enter and without echo.

#include <optional>
#include <string>
#include <termios.h>
#include <vector>

namespace zr {

enum class Key { pause, back, forward, previousFile, nextFile, quit };

// The keys in the bytes a terminal sent: Space, q or Q, and the arrow keys (ESC [ A..D or
// ESC O A..D). Other bytes are passed over; an escape sequence cut off at the end is kept in
// `rest` for the next bytes.
std::vector<Key> parseKeys(std::string& rest, const std::vector<char>& bytes);

// While it lives, the terminal on this descriptor delivers each key at once and does not echo.
// Ctrl+C and the other signal keys keep working; Ctrl+Z hands the terminal back as it was and
// fg takes it into key mode again. The previous settings come back at the end. One at a time.
class RawKeys {
public:
    explicit RawKeys(int fd);
    ~RawKeys();
    RawKeys(const RawKeys&) = delete;
    RawKeys& operator=(const RawKeys&) = delete;

private:
    int fd_;
    std::optional<termios> saved_;
};

} // namespace zr
