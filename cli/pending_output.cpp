/*
 * Writes an output file through FdSink into a hidden temporary beside the final name, or straight
 * into a device, and renames the temporary into place on commit. The destructor and every failure
 * path go through discard, which closes the descriptor and removes whatever temporary is left.
 */
#include "cli/pending_output.hpp"

#include <cerrno>
#include <cstring>

#include "cli/system.hpp"

namespace zr {

PendingOutput::PendingOutput(int fd, std::filesystem::path temporary, std::filesystem::path finalPath)
    : fd_(fd), temporary_(std::move(temporary)), final_(std::move(finalPath)), sink_(fd, !temporary_.empty(), 0)
{
}

std::unique_ptr<PendingOutput> PendingOutput::create(const std::filesystem::path& finalPath, mode_t mode,
                                                     std::string& reason)
{
    // No value means the name is no device; a negative one means a device that could not be
    // opened, with errno set.
    if (const std::optional<int> device = openExistingDevice(finalPath)) {
        if (*device < 0) {
            reason = std::strerror(errno);
            return nullptr;
        }
        return std::unique_ptr<PendingOutput>(new PendingOutput(*device, {}, finalPath));
    }
    std::optional<TemporaryFile> file = createTemporaryFile(finalPath, mode);
    if (!file) {
        reason = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<PendingOutput>(new PendingOutput(file->fd, std::move(file->path), finalPath));
}

PendingOutput::~PendingOutput() { discard(); }

void PendingOutput::discard()
{
    if (fd_ >= 0) {
        closeFile(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        removeFile(temporary_);
        temporary_.clear();
    }
}

int PendingOutput::commit(bool overwrite)
{
    int error = sink_.flush() ? 0 : sink_.error();
    // The close runs even after a failed flush so the descriptor is not leaked; the first error is
    // the one returned.
    if (const int closeError = closeFile(fd_); error == 0)
        error = closeError;
    fd_ = -1;
    if (error == 0 && !temporary_.empty()) {
        error = moveIntoPlace(temporary_, final_, overwrite);
        if (error == 0)
            temporary_.clear();
    }
    // Here fd_ is already -1, so this only removes a temporary that was not moved into place.
    discard();
    return error;
}

} // namespace zr
