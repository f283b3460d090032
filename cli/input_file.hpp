#pragma once
// Reading Zarrow and source files: mapped for reading in place, or read whole into memory.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zr {

// The file's bytes, or nothing when it cannot be opened or read, or is not a regular file.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path);

// A regular file mapped read-only: only the pages read are brought in, so a header parse of a
// large file touches a few pages, and an unpack run the stream as it goes (pages the system
// can drop again at any time), instead of holding a copy of the whole file.
//
// POSIX: reading a page that another program has cut from the file raises SIGBUS. The handler
// this installs replaces the whole mapping with zero bytes and notes it, so that the read goes
// on and the caller, asking changed() once it is done with the bytes, reports the file as
// changed instead of the program dying. Up to kGuardedMappings files are mapped at once;
// further ones are read whole.
//
// Windows: the file is held open for reading alone while it is mapped, so no other program can
// write to it or cut it meanwhile; a file another program holds open for writing is read whole.
class MappedFile {
public:
    static constexpr int kGuardedMappings = 64;

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&&) = delete;
    ~MappedFile();

    std::span<const uint8_t> bytes() const { return {data_, size_}; }
    operator std::span<const uint8_t>() const { return bytes(); }

    // The file shrank while it was mapped: from then on every byte read as zero.
    bool changed() const;

    // Nothing when the file cannot be opened, mapped or read, or is not a regular file.
    static std::optional<MappedFile> open(const std::string& path);

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
#ifdef _WIN32
    MappedFile(const uint8_t* data, size_t size, void* file) : data_(data), size_(size), file_(file) {}
    void* file_ = nullptr;        // the mapped file's handle; null for a copy or an empty file
#else
    MappedFile(const uint8_t* data, size_t size, int slot) : data_(data), size_(size), slot_(slot) {}
    int slot_ = -1;               // the guard slot of a mapping; -1 for a copy or an empty file
#endif
    std::vector<uint8_t> copy_;   // the bytes, when the file was not mapped
};

} // namespace zr
