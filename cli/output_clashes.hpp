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

// Two inputs must not write one file: the later ones fail. Without overwrite an existing
// file fails too. Plans that failed already, or write to standard output (no output path),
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
        if (!overwrite && std::filesystem::symlink_status(plan.output, error).type() != std::filesystem::file_type::not_found)
            plan.failure = printable(plan.input) + ": " + printable(textOf(plan.output)) + " exists; use --force to overwrite it";
    }
}

} // namespace zr
