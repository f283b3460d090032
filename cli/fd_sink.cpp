#include "cli/fd_sink.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {

namespace {

constexpr size_t kBufferSize = 256 * 1024;
constexpr size_t kDirectWrite = 64 * 1024;

} // namespace

FdSink::FdSink(int fd, bool canPatch, int64_t base) : fd_(fd), canPatch_(canPatch), base_(base)
{
    buffer_.reserve(kBufferSize);
}

bool FdSink::writeAll(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

bool FdSink::write(std::span<const uint8_t> bytes)
{
    if (error_ != 0)
        return false;
    // Small pieces (headers, raw bytes) are gathered; whole converted blocks go out as they are.
    if (buffer_.size() + bytes.size() > kBufferSize || bytes.size() >= kDirectWrite) {
        if (!flush())
            return false;
        if (bytes.size() >= kDirectWrite)
            return writeAll(bytes);
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool FdSink::flush()
{
    if (error_ != 0)
        return false;
    const bool ok = writeAll(buffer_);
    buffer_.clear();
    return ok;
}

bool FdSink::patch(int64_t offset, std::span<const uint8_t> bytes)
{
    if (!canPatch_ || !flush())
        return false;
    auto at = static_cast<off_t>(base_ + offset);
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(n));
        at += n;
    }
    return true;
}

FdSink standardOutputSink()
{
    struct stat info {};
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    const off_t base = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
    const bool canPatch = ::fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode) && flags >= 0 &&
                          (flags & O_APPEND) == 0 && base >= 0;
    return FdSink(STDOUT_FILENO, canPatch, canPatch ? base : 0);
}

} // namespace zr
