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
class MappedFile {
public:
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&&) = delete;
    ~MappedFile();

    std::span<const uint8_t> bytes() const { return {data_, size_}; }
    operator std::span<const uint8_t>() const { return bytes(); }

    // Nothing when the file cannot be opened or mapped, or is not a regular file.
    static std::optional<MappedFile> open(const std::string& path);

private:
    MappedFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace zr
