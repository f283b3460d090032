#pragma once
// The ".zr" document type as registered with the shell: keys under the classes root, in the
// order they are written, each with the text of its default value.

#include <string>
#include <string_view>
#include <vector>

namespace zarrow {

struct FileTypeEntry {
    std::string key;   // path under the classes root; missing parents are made on the way
    std::string value; // the key's default (unnamed) string value
};

// ".zr" -> "zrfile" ("Zarrow File"), its icon (the program's second icon) and the verbs
// "open" and "play". The commands quote the program path and the document name, so paths
// with blanks arrive whole: `"path" "%1"` and `"path" "%1" /p`.
std::vector<FileTypeEntry> fileTypeEntries(std::string_view programPath);

} // namespace zarrow
