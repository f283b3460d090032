/*
 * Buffers output to a file descriptor. write gathers small pieces in a 256 KiB buffer, and sends
 * pieces of 64 KiB or more straight through after flushing what was gathered, so bytes reach the
 * descriptor in the order they were given. writeAll loops over writeSome and retries on EINTR. It
 * records the first failing errno in error_, after which write and flush refuse. patch flushes
 * first so that the bytes it overwrites have already reached the file, then writes at base_ plus
 * the offset.
 */
#include "cli/fd_sink.hpp"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "cli/system.hpp"

namespace zr {

namespace {

// Capacity of the gathering buffer. A piece that would push the buffered total past it forces a
// flush first.
constexpr size_t kBufferSize = 256 * 1024;
// Pieces at least this large bypass the buffer and are written directly once the buffer is
// flushed.
constexpr size_t kDirectWrite = 64 * 1024;

} // namespace

FdSink::FdSink(int fd, bool canPatch, int64_t base) : fd_(fd), canPatch_(canPatch), base_(base)
{
    buffer_.reserve(kBufferSize);
}

bool FdSink::writeAll(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const int64_t n = writeSome(fd_, bytes);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return false;
        }
        // A partial write returns fewer bytes than asked, so the loop resumes with the remainder.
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
    // Cleared even on failure; error_ keeps the failure, so later calls return false.
    buffer_.clear();
    return ok;
}

bool FdSink::patch(int64_t offset, std::span<const uint8_t> bytes)
{
    if (!canPatch_ || !flush())
        return false;
    int64_t at = base_ + offset;
    while (!bytes.empty()) {
        const int64_t n = writeSomeAt(fd_, bytes, at);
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
    const std::optional<int64_t> position = standardOutputPosition();
    // When standardOutputPosition gives nothing, patching is off and the base is unused (0).
    return FdSink(STDOUT_FILENO, position.has_value(), position.value_or(0));
}

} // namespace zr
