#include "cli/pending_output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zr {

namespace {

// Renames without replacing an existing file; where the file system cannot do that in one
// step, a hard link does the same, and as a last resort a check before the rename.
bool renameNoReplace(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from, to) == 0) {
        ::unlink(from);
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return false;
    struct stat existing {};
    if (::lstat(to, &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

} // namespace

PendingOutput::PendingOutput(int fd, std::filesystem::path temporary, std::filesystem::path finalPath)
    : fd_(fd), temporary_(std::move(temporary)), final_(std::move(finalPath)), sink_(fd, true, 0)
{
}

std::unique_ptr<PendingOutput> PendingOutput::create(const std::filesystem::path& finalPath, mode_t mode,
                                                     std::string& reason)
{
    const std::filesystem::path folder = finalPath.parent_path();
    // Hidden, and short enough for any file name length the final name may have.
    const std::string stem = finalPath.filename().string().substr(0, 200);
    const std::string pattern = (folder.empty() ? std::filesystem::path(".") : folder) / ("." + stem + ".XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    ::fchmod(fd, mode); // mkostemp makes the file private; give it the usual permissions
    return std::unique_ptr<PendingOutput>(new PendingOutput(fd, name.data(), finalPath));
}

PendingOutput::~PendingOutput() { discard(); }

void PendingOutput::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

int PendingOutput::commit(bool overwrite)
{
    int error = sink_.flush() ? 0 : sink_.error();
    if (::close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    if (error == 0) {
        const bool renamed = overwrite ? ::rename(temporary_.c_str(), final_.c_str()) == 0
                                       : renameNoReplace(temporary_.c_str(), final_.c_str());
        if (renamed)
            temporary_.clear();
        else
            error = errno;
    }
    discard();
    return error;
}

} // namespace zr
