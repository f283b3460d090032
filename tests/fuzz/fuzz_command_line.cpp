// The player's command-line word splitting on arbitrary text. The file name is the first word:
// unquoted, the text up to the first blank; quoted, the text between the quotes (blanks
// included) followed by whatever stands before the next blank. Playing is asked for exactly
// when a second word follows.

#include <string_view>

#include "core/shell/command_line.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view tail(reinterpret_cast<const char*>(data), size);
    const zarrow::StartupCommand command = zarrow::parseCommandLine(tail);

    // Where the first word ends, counted the simple way.
    size_t end = 0;
    std::string name;
    if (!tail.empty() && tail[0] == '"') {
        const size_t closing = tail.find('"', 1);
        name = tail.substr(1, (closing == std::string_view::npos ? tail.size() : closing) - 1);
        end = closing == std::string_view::npos ? tail.size() : closing + 1;
    }
    while (end < tail.size() && !isBlank(tail[end]))
        name += tail[end++];
    while (end < tail.size() && isBlank(tail[end]))
        ++end;
    zarrow::fuzz::require(command.fileName == name);
    zarrow::fuzz::require(command.play == (end < tail.size()));
    return 0;
}
