#pragma once
// An output file written under a temporary name in its own folder and put in place only when
// it is complete, so that no half-written file ever stands under the final name. A name that
// stands for a device or a named pipe (/dev/null, NUL) is written straight into instead: a
// file put in its place would replace the device itself.

#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>

#include "cli/fd_sink.hpp"

namespace zr {

class PendingOutput {
public:
    // Creates the temporary file beside finalPath with the given permissions, or opens the
    // device. Null with a reason (the system's text) when it cannot be created or opened.
    static std::unique_ptr<PendingOutput> create(const std::filesystem::path& finalPath, mode_t mode,
                                                 std::string& reason);
    ~PendingOutput(); // removes the temporary file unless it was put in place

    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    FdSink& sink() { return sink_; }

    // Writes out the buffer, closes the file and renames it to the final name (a device needs
    // no overwrite). Returns 0, or the errno of the failure: EEXIST when, without overwrite, a
    // file has the final name. On any failure the temporary file is removed.
    int commit(bool overwrite);

private:
    // An empty `temporary` means fd is the device itself.
    PendingOutput(int fd, std::filesystem::path temporary, std::filesystem::path finalPath);
    void discard();

    int fd_;
    std::filesystem::path temporary_;
    std::filesystem::path final_;
    FdSink sink_;
};

} // namespace zr
