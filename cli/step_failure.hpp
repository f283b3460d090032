#pragma once
// One file's step run so that whatever it throws fails that file, not the whole command.

#include <exception>
#include <new>
#include <string>

#include "cli/messages.hpp"

namespace zr {

// Runs step(), which returns the file's failure line (empty on success); an exception it
// throws (no memory for the file, a path the system refuses) becomes that file's failure.
template <typename Step>
std::string failureOfStep(const std::string& input, Step step)
{
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return printable(input) + ": " + std::string(kNoMemory);
    } catch (const std::exception& error) {
        return printable(input) + ": " + printable(error.what());
    }
}

} // namespace zr
