#include <gtest/gtest.h>

#include "core/shell/command_line.hpp"

namespace zarrow {
namespace {

struct CommandLineCase {
    const char* tail;
    const char* fileName;
    bool play;
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, SplitsIntoFileAndPlaySwitch)
{
    const CommandLineCase& c = GetParam();
    const StartupCommand command = parseCommandLine(c.tail);
    EXPECT_EQ(command.fileName, c.fileName);
    EXPECT_EQ(command.play, c.play);
}

INSTANTIATE_TEST_SUITE_P(Words, CommandLine, testing::Values(
    CommandLineCase{"", "", false},
    CommandLineCase{"a.zr", "a.zr", false},
    CommandLineCase{"a.zr /p", "a.zr", true},
    CommandLineCase{"a.zr x", "a.zr", true},                 // the switch's text is not looked at
    CommandLineCase{"a.zr /p extra words", "a.zr", true},    // later words are ignored
    CommandLineCase{"a.zr \t  /p", "a.zr", true},            // a run of blanks is one separator
    CommandLineCase{"a.zr\t/p", "a.zr", true},               // a tab is a blank
    CommandLineCase{"a.zr   ", "a.zr", false},               // trailing blanks are no second word
    CommandLineCase{"C:\\DIR\\A.ZR", "C:\\DIR\\A.ZR", false},
    CommandLineCase{"\xC4\xE9.zr /p", "\xC4\xE9.zr", true}));  // bytes above 0x7F are name characters

INSTANTIATE_TEST_SUITE_P(Quotes, CommandLine, testing::Values(
    // A quoted first word is one name without its quotes, blanks included.
    CommandLineCase{"\"C:\\My Music\\a.zr\"", "C:\\My Music\\a.zr", false},
    CommandLineCase{"\"C:\\My Music\\a.zr\" /p", "C:\\My Music\\a.zr", true},
    CommandLineCase{"\"C:\\My Music\\a.zr\" x y", "C:\\My Music\\a.zr", true},
    CommandLineCase{"\"a.zr\"\t/p", "a.zr", true},
    CommandLineCase{"\"C:\\My Music\\a.zr", "C:\\My Music\\a.zr", false}, // no closing quote: to the end
    CommandLineCase{"\"\" /p", "", true},
    // Text right after the closing quote still belongs to the first word.
    CommandLineCase{"\"C:\\x y\"z.zr /p", "C:\\x yz.zr", true},
    // An unquoted first word keeps its quotes and ends at the first blank.
    CommandLineCase{"a\"b c\".zr", "a\"b", true}));

} // namespace
} // namespace zarrow
