/*
 * Finds the program's module path on first call and keeps it in a static for the rest of the run.
 */
#include "win/shell/program_path.hpp"

#include <windows.h>

namespace zarrow::win {

namespace {

std::string moduleFileName()
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A length equal to the buffer size means the name was cut short.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2); // cut short: try again with room to spare
    }
}

} // namespace

const std::string& programPath()
{
    static const std::string path = moduleFileName();
    return path;
}

} // namespace zarrow::win
