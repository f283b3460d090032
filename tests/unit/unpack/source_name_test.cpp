/*
 * Checks outputNameFromSource against a table of stored names. The result keeps only the text
 * after the last slash, backslash or colon. It trims trailing dots and spaces and turns control,
 * wildcard and redirection characters into underscores. It is empty when nothing usable is left,
 * or when the name is a device name such as NUL, COM1 or LPT9, in any case or with an extension.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/unpack/source_name.hpp"

namespace zarrow {
namespace {

TEST(SourceName, KeepsOnlyTheLastComponent)
{
    const struct {
        std::string stored;
        // nullopt means no output name may be made from the stored one.
        std::optional<std::string> name;
    } cases[] = {
        {"DRUMS.WAV", "DRUMS.WAV"},
        {"C:\\SOUNDS\\DRUMS.WAV", "DRUMS.WAV"},
        {"C:DRUMS.WAV", "DRUMS.WAV"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\WINDOWS\\WIN.INI", "WIN.INI"},
        {"/abs/path/a.wav", "a.wav"},
        {"\\\\server\\share\\b.au", "b.au"},
        {"song.wav:hidden", "hidden"},
        {"trailing dots...", "trailing dots"},
        {"name. . ", "name"},
        {"tab\there?*", "tab_here__"},
        {"a<b>c|d\"e", "a_b_c_d_e"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"dir/", std::nullopt},
        {"C:\\", std::nullopt},
        {"a/..", std::nullopt},
        {"   ", std::nullopt},
        {"NUL", std::nullopt},
        {"con.wav", std::nullopt},
        {"x/Com1.au", std::nullopt},
        {"LPT9", std::nullopt},
        {"CONSOLE.WAV", "CONSOLE.WAV"},
        {"COM10", "COM10"},
    };
    // The stored name is added to each failure message, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(outputNameFromSource(c.stored), c.name) << '"' << c.stored << '"';
}

} // namespace
} // namespace zarrow
