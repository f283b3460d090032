#pragma once
// The outputs of one command checked against each other and against what is on disk before
// any file is worked on.

#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "cli/messages.hpp"
#include "cli/system.hpp"

namespace zr {

// A file of this type under the output's name would be replaced by the output. Devices and
// named pipes are written into instead (see PendingOutput).
inline bool replacedByOutput(std::filesystem::file_type type)
{
    using enum std::filesystem::file_type;
    return type != not_found && type != character && type != block && type != fifo && type != socket;
}

// Two inputs must not write one file: the later ones fail. Without overwrite an existing
// file fails too; a device does not. Plans that failed already, or write to standard output (no output path),
// are passed over.
template <typename Plan>
void refuseClashes(std::vector<Plan>& plans, bool overwrite)
{
    std::map<std::filesystem::path, const Plan*> claimed;
    for (Plan& plan : plans) {
        if (!plan.failure.empty() || plan.output.empty())
            continue;
        std::error_code error;
        const std::filesystem::path key = std::filesystem::absolute(plan.output, error).lexically_normal();
        if (const auto [at, fresh] = claimed.emplace(key, &plan); !fresh) {
            plan.failure = printable(plan.input) + ": " + printable(textOf(plan.output)) + " is also the output of " +
                           printable(at->second->input);
            continue;
        }
        if (!overwrite && replacedByOutput(std::filesystem::symlink_status(plan.output, error).type()))
            plan.failure = printable(plan.input) + ": " + printable(textOf(plan.output)) + " exists; use --force to overwrite it";
    }
}

} // namespace zr
