#include "cli/system.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::vector<std::string> programArguments(int argc, char** argv) { return {argv, argv + argc}; }

void prepareStandardStreams() {}

mode_t createdFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::filesystem::path pathOf(const std::string& text) { return text; }

std::string textOf(const std::filesystem::path& path) { return path.string(); }

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

int64_t writeSome(int fd, std::span<const uint8_t> bytes) { return ::write(fd, bytes.data(), bytes.size()); }

int64_t writeSomeAt(int fd, std::span<const uint8_t> bytes, int64_t offset)
{
    return ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
}

std::optional<int64_t> standardOutputPosition()
{
    struct stat info {};
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    const off_t position = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
    if (::fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode) && flags >= 0 && (flags & O_APPEND) == 0 &&
        position >= 0)
        return position;
    return std::nullopt;
}

std::optional<TemporaryFile> createTemporaryFile(const std::filesystem::path& finalPath, mode_t mode)
{
    const std::filesystem::path folder = finalPath.parent_path();
    // Hidden, and short enough for any file name length the final name may have.
    const std::string stem = finalPath.filename().string().substr(0, 200);
    std::string name = (folder.empty() ? std::filesystem::path(".") : folder) / ("." + stem + ".XXXXXX");
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    ::fchmod(fd, mode); // mkostemp makes the file private; give it the usual permissions
    return TemporaryFile{fd, name};
}

std::optional<int> openExistingDevice(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
        return std::nullopt;
    return ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

int closeFile(int fd) { return ::close(fd) == 0 ? 0 : errno; }

int moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite)
{
    const bool moved = overwrite ? ::rename(from.c_str(), to.c_str()) == 0 : renameNoReplace(from.c_str(), to.c_str());
    return moved ? 0 : errno;
}

void removeFile(const std::filesystem::path& path) { ::unlink(path.c_str()); }

} // namespace zr
