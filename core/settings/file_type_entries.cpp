/*
 * Builds the shell registration entries for ".zr" from the program path, quoting the path in both
 * commands so a path with blanks stays whole.
 */
#include "core/settings/file_type_entries.hpp"

namespace zarrow {

std::vector<FileTypeEntry> fileTypeEntries(std::string_view programPath)
{
    const std::string path(programPath);
    const std::string quotedPath = '"' + path + '"';
    return {
        {".zr", "zrfile"},
        {"zrfile", "Zarrow File"},
        {"zrfile\\DefaultIcon", path + ",1"},
        {"zrfile\\shell\\open\\command", quotedPath + " \"%1\""},
        {"zrfile\\shell\\play\\command", quotedPath + " \"%1\" /p"},
    };
}

} // namespace zarrow
