#pragma once
// The player's command line: `program [file [switch]]`.

#include <string>
#include <string_view>

namespace zarrow {

struct StartupCommand {
    std::string fileName; // the first word; empty when there is none
    bool play = false;    // a second word follows, whatever it says
};

// Splits the command-line tail (the text after the program's own name, leading blanks removed)
// into words at runs of spaces and tabs. Word 1 is the file to open, any word 2 starts playing,
// later words are ignored. A first word that begins with a double quote runs to the closing
// quote, blanks included, and loses its quotes, so a path with blanks arrives whole; any other
// first word is taken unchanged, quotes and all.
StartupCommand parseCommandLine(std::string_view tail);

} // namespace zarrow
