/*
 * Gets a regular file's bytes in two ways. readWholeFile reads them into a vector sized from
 * fstat, and MappedFile::open maps the file read-only. Both open with O_CLOEXEC, refuse anything
 * that is not a regular file, and close the descriptor before returning. A mapping outlives its
 * descriptor and is released by MappedFile's destructor; an empty file gets no mapping at all.
 */
#include "cli/input_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::vector<uint8_t>> result;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // Sized from fstat; a file that grows during the read is taken only up to that size.
        std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
        size_t got = 0;
        bool failed = false;
        while (got < bytes.size() && !failed) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n > 0)
                got += static_cast<size_t>(n);
            else if (n == 0)
                break; // the file shrank while it was read: take it as far as it went
            else
                failed = errno != EINTR;
        }
        if (!failed) {
            // Trims the vector when the file ended early, so the size is the number of bytes
            // actually read.
            bytes.resize(got);
            result = std::move(bytes);
        }
    }
    ::close(fd);
    return result;
}

std::optional<MappedFile> MappedFile::open(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<MappedFile> result;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const auto size = static_cast<size_t>(info.st_size);
        if (size == 0) {
            // mmap rejects a length of zero, so an empty file gets a null, zero-length span
            // instead.
            result.emplace(MappedFile(nullptr, 0)); // nothing to map: an empty file
        } else if (void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0); data != MAP_FAILED) {
            ::madvise(data, size, MADV_SEQUENTIAL); // the stream is read front to back
            result.emplace(MappedFile(static_cast<const uint8_t*>(data), size));
        }
    }
    ::close(fd); // the mapping stays
    return result;
}

MappedFile::MappedFile(MappedFile&& other) noexcept : data_(other.data_), size_(other.size_)
{
    // The moved-from object is emptied so that its destructor does not unmap the same pages a
    // second time.
    other.data_ = nullptr;
    other.size_ = 0;
}

MappedFile::~MappedFile()
{
    if (data_ != nullptr)
        ::munmap(const_cast<uint8_t*>(data_), size_);
}

} // namespace zr
