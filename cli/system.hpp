#pragma once
// What zr needs of the operating system beyond standard C++: its arguments, names, created
// files, standard output and the console. One implementation per system, in platform/.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zr {

// The program's arguments as text. On Windows they are read from the wide command line and
// given as UTF-8, so that a name in any script reaches the commands whole.
std::vector<std::string> programArguments(int argc, char** argv);

// Standard output made to carry bytes as they are (no line-end translation), and the console
// made ready for the progress bar's control sequences.
void prepareStandardStreams();

// Permissions of created files: what the user's file-creation mask allows, as other tools'
// files have (Windows files take their folder's permissions instead).
mode_t createdFileMode();

// A name as the program's text (see programArguments) and back. Bytes that are no text in that
// encoding (a name stored in a file) become U+FFFD on Windows; elsewhere names are bytes.
std::filesystem::path pathOf(const std::string& text);
std::string textOf(const std::filesystem::path& path);

// The descriptor is an interactive terminal or console.
bool isTerminal(int fd);

// Write at most bytes.size() bytes at the descriptor's position, or at `offset` without moving
// that position. The count written, or -1 with errno set.
int64_t writeSome(int fd, std::span<const uint8_t> bytes);
int64_t writeSomeAt(int fd, std::span<const uint8_t> bytes, int64_t offset);

// The offset standard output's next byte goes to, when it is a regular file that positioned
// writes reach (not a pipe or terminal, not opened for appending).
std::optional<int64_t> standardOutputPosition();

// A new, empty file with the given permissions beside finalPath, under a name that starts with
// a dot and is not in use. Nothing, with errno set, when it cannot be created.
struct TemporaryFile {
    int fd = -1;
    std::filesystem::path path;
};
std::optional<TemporaryFile> createTemporaryFile(const std::filesystem::path& finalPath, mode_t mode);

// When `path` names an existing file that is neither a regular file nor a folder (a device such
// as /dev/null or NUL, or a named pipe): that file opened for writing, or -1 with errno set when
// it cannot be opened. Nothing otherwise: the name is for a file of its own.
std::optional<int> openExistingDevice(const std::filesystem::path& path);

// 0, or the errno of the failure (a close can report a write that failed late).
int closeFile(int fd);

// Renames `from` to `to`, replacing a file there only with overwrite. 0, or the errno of the
// failure: EEXIST when, without overwrite, a file has the name `to`.
int moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite);

void removeFile(const std::filesystem::path& path);

} // namespace zr
