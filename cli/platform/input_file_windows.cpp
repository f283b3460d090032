#include "cli/input_file.hpp"

#include <windows.h>

#include <algorithm>

#include "cli/system.hpp"

namespace zr {

namespace {

// A regular file opened for reading; INVALID_HANDLE_VALUE when it cannot be opened or is no
// regular file (a folder, a device, a pipe).
HANDLE openRegularFile(const std::string& path, DWORD share)
{
    const HANDLE file = CreateFileW(pathOf(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        SetLastError(ERROR_INVALID_FUNCTION);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

std::optional<std::vector<uint8_t>> readAll(HANDLE file)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || static_cast<uint64_t>(size.QuadPart) > SIZE_MAX)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    size_t got = 0;
    while (got < bytes.size()) {
        const auto want = static_cast<DWORD>(std::min<size_t>(bytes.size() - got, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(file, bytes.data() + got, want, &read, nullptr))
            return std::nullopt;
        if (read == 0)
            break; // the file shrank while it was read: take it as far as it went
        got += read;
    }
    bytes.resize(got);
    return bytes;
}

} // namespace

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path)
{
    // Read at once into memory: another program may have the file open, also for writing.
    const HANDLE file = openRegularFile(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = readAll(file);
    CloseHandle(file);
    return bytes;
}

std::optional<MappedFile> MappedFile::open(const std::string& path)
{
    const auto copyOf = [](std::optional<std::vector<uint8_t>> bytes) -> std::optional<MappedFile> {
        if (!bytes)
            return std::nullopt;
        std::optional<MappedFile> copy(MappedFile(nullptr, 0, nullptr));
        copy->copy_ = std::move(*bytes);
        copy->data_ = copy->copy_.data();
        copy->size_ = copy->copy_.size();
        return copy;
    };
    // Shared for reading alone: while the handle is held nobody can open the file to write to it
    // or cut it, so every mapped byte stays readable.
    const HANDLE file = openRegularFile(path, FILE_SHARE_READ);
    if (file == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_SHARING_VIOLATION)
            return std::nullopt;
        // Another program has it open for writing: take a copy of what is there now.
        return copyOf(readWholeFile(path));
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || static_cast<uint64_t>(size.QuadPart) > SIZE_MAX) {
        CloseHandle(file);
        return std::nullopt;
    }
    if (size.QuadPart == 0) {
        CloseHandle(file);
        return MappedFile(nullptr, 0, nullptr); // nothing to map: an empty file
    }
    const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    const void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (mapping)
        CloseHandle(mapping); // the view keeps the mapping
    if (!view) { // the system refused the mapping: read the file whole
        std::optional<std::vector<uint8_t>> bytes = readAll(file);
        CloseHandle(file);
        return copyOf(std::move(bytes));
    }
    return MappedFile(static_cast<const uint8_t*>(view), static_cast<size_t>(size.QuadPart), file);
}

bool MappedFile::changed() const { return false; } // no other program can change it while mapped

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(other.data_), size_(other.size_), file_(other.file_), copy_(std::move(other.copy_))
{
    other.data_ = nullptr;
    other.size_ = 0;
    other.file_ = nullptr;
}

MappedFile::~MappedFile()
{
    if (!file_)
        return;
    UnmapViewOfFile(data_);
    CloseHandle(file_);
}

} // namespace zr
