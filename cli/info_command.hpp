#pragma once
// zr info FILE.zr...: the header fields, playing time, bit rate and segments of each file.

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace zr {

struct InfoOptions {
    std::vector<std::string> inputs;
    bool json = false;
};

void addInfoCommand(CLI::App& app, InfoOptions& options);

// Prints the report on standard output and one line per file that cannot be read on
// standard error. Returns the exit status.
int runInfo(const InfoOptions& options);

} // namespace zr
