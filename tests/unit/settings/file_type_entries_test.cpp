/*
 * Checks the file-type key/value pairs that fileTypeEntries builds from a program path: five
 * entries in a fixed order that tie the ".zr" extension to a type with an icon, an open command
 * and a play command. One test fixes every key and value. Another shows that a path with blanks is
 * quoted inside the commands but left bare in the icon entry. A third puts a document path in
 * place of %1 and passes the resulting tail to parseCommandLine, to prove that the play command
 * arrives as a file name plus a switch.
 */
#include <gtest/gtest.h>

#include "core/settings/file_type_entries.hpp"
#include "core/shell/command_line.hpp"

namespace zarrow {
namespace {

TEST(FileTypeEntries, KeysValuesAndOrder)
{
    const std::vector<FileTypeEntry> entries = fileTypeEntries("C:\\Player\\player.exe");
    // ASSERT rather than EXPECT, so the loop below never reads past the five rows of expected.
    ASSERT_EQ(entries.size(), 5u);
    const FileTypeEntry expected[] = {
        {".zr", "zrfile"},
        {"zrfile", "Zarrow File"},
        {"zrfile\\DefaultIcon", "C:\\Player\\player.exe,1"},
        {"zrfile\\shell\\open\\command", "\"C:\\Player\\player.exe\" \"%1\""},
        {"zrfile\\shell\\play\\command", "\"C:\\Player\\player.exe\" \"%1\" /p"},
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].key, expected[i].key);
        EXPECT_EQ(entries[i].value, expected[i].value);
    }
}

TEST(FileTypeEntries, PathWithBlanksStaysOneWordInTheCommands)
{
    const std::vector<FileTypeEntry> entries = fileTypeEntries("C:\\Program Files\\Player\\player.exe");
    EXPECT_EQ(entries[2].value, "C:\\Program Files\\Player\\player.exe,1");
    EXPECT_EQ(entries[3].value, "\"C:\\Program Files\\Player\\player.exe\" \"%1\"");
    EXPECT_EQ(entries[4].value, "\"C:\\Program Files\\Player\\player.exe\" \"%1\" /p");
}

TEST(FileTypeEntries, PlayCommandReachesTheProgramAsFileAndSwitch)
{
    // The shell puts the document's path in place of %1 and starts the command; the program
    // gets the text after its own (quoted) name with the blanks in front removed.
    std::string command = fileTypeEntries("C:\\Program Files\\Player\\player.exe")[4].value;
    // The substituted path has blanks of its own, and it stays one word only because %1 sits
    // inside quotes.
    command.replace(command.find("%1"), 2, "D:\\My Music\\a b.zr");
    // The search starts at 1 to skip the opening quote at index 0, so it finds the quote that
    // closes the program's name.
    const size_t afterProgram = command.find('"', 1) + 1;
    const std::string tail = command.substr(command.find_first_not_of(' ', afterProgram));

    const StartupCommand parsed = parseCommandLine(tail);
    EXPECT_EQ(parsed.fileName, "D:\\My Music\\a b.zr");
    EXPECT_TRUE(parsed.play);
}

} // namespace
} // namespace zarrow
