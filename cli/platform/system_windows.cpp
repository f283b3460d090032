/*
 * Windows versions of the system calls the command line uses. Arguments and paths travel as UTF-8
 * and are converted to wide text only at the system boundary. C runtime descriptors are turned
 * into handles where a call needs one, and system errors into errno values so that messages read
 * as on other systems. Output files start as hidden temporaries with random suffixes and are
 * renamed into place.
 */
#include "cli/system.hpp"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace zr {

namespace {

// The errno that best names a system error, for the same messages as elsewhere.
int errnoOf(DWORD error)
{
    // Any code not listed becomes EIO; a sharing violation is reported as EACCES, like a plain
    // denial.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY: return EINVAL;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    default: return EIO;
    }
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

std::string utf8Of(const wchar_t* text, size_t length)
{
    if (length == 0)
        return {};
    // Two passes: the first measures the UTF-8 bytes, the second fills them; an empty input
    // returns early because a zero length cannot be measured this way.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
    return out;
}

// Six letters and digits that differ from call to call and from process to process.
std::wstring uniqueSuffix()
{
    static std::atomic<uint64_t> calls{0};
    // The counter makes calls within one tick of one process differ; the shifts keep the time and
    // the process id in mostly separate bits before the multiply mixes them.
    uint64_t value = (GetTickCount64() << 20) ^ (uint64_t{GetCurrentProcessId()} << 8) ^ calls++;
    value *= 0x9E3779B97F4A7C15ull;
    static constexpr wchar_t kSymbols[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::wstring suffix;
    // Six base-62 digits taken from the low end of the product: a remainder of 0 gives 'a' and 61
    // gives '9'.
    for (int i = 0; i < 6; ++i, value /= 62)
        suffix += kSymbols[value % 62];
    return suffix;
}

// Each write asks for at most 1,073,741,824 bytes, so the count fits _write's unsigned and
// WriteFile's DWORD; a larger span comes back as a short write.
constexpr DWORD kMostAtOnce = 1u << 30;

} // namespace

std::vector<std::string> programArguments(int, char**)
{
    int count = 0;
    // The wide command line is parsed again here because it keeps every character of the
    // arguments; argc and argv are ignored.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(utf8Of(wide[i], wcslen(wide[i])));
    LocalFree(wide);
    return arguments;
}

void prepareStandardStreams()
{
    // Lines end in "\n" as elsewhere, and unpacked sound goes out byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Names are shown as UTF-8 text.
    SetConsoleOutputCP(CP_UTF8);
    // The progress bar clears its line with a control sequence.
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    // GetConsoleMode fails when standard error is redirected, so the mode is changed only on a
    // console.
    if (DWORD mode = 0; GetConsoleMode(console, &mode))
        SetConsoleMode(console, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

// Permissions are not applied on Windows; createTemporaryFile ignores its mode too.
mode_t createdFileMode() { return 0666; }

std::filesystem::path pathOf(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string textOf(const std::filesystem::path& path) { return utf8Of(path.c_str(), path.native().size()); }

bool isTerminal(int fd)
{
    DWORD mode = 0;
    return GetConsoleMode(handleOf(fd), &mode) != 0; // the NUL device is no console, unlike _isatty's answer
}

int64_t writeSome(int fd, std::span<const uint8_t> bytes)
{
    return _write(fd, bytes.data(), static_cast<unsigned>(std::min<size_t>(bytes.size(), kMostAtOnce)));
}

int64_t writeSomeAt(int fd, std::span<const uint8_t> bytes, int64_t offset)
{
    const HANDLE file = handleOf(fd);
    // A positioned write moves the file's position on Windows: it is put back.
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        errno = errnoOf(GetLastError());
        return -1;
    }
    OVERLAPPED at{};
    // The offset is split into two 32-bit halves: 5,000,000,000 gives OffsetHigh 1 and Offset
    // 705,032,704.
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(std::min<size_t>(bytes.size(), kMostAtOnce)),
                              &written, &at);
    // The error is read before SetFilePointerEx, which may change it.
    const DWORD error = GetLastError();
    SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
    if (!ok) {
        errno = errnoOf(error);
        return -1;
    }
    return written;
}

std::optional<int64_t> standardOutputPosition()
{
    const HANDLE file = handleOf(STDOUT_FILENO);
    LARGE_INTEGER position{};
    if (GetFileType(file) == FILE_TYPE_DISK && SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT))
        return position.QuadPart;
    return std::nullopt;
}

std::optional<TemporaryFile> createTemporaryFile(const std::filesystem::path& finalPath, mode_t)
{
    const std::filesystem::path folder = finalPath.parent_path().empty() ? L"." : finalPath.parent_path();
    // Short enough for any file name length the final name may have.
    const std::wstring stem = finalPath.filename().wstring().substr(0, 200);
    // A name that already exists only moves on to another suffix; any other error ends at once,
    // and 100 collisions end with EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path name = folder / (L"." + stem + L"." + uniqueSuffix());
        // CREATE_NEW never opens an existing file, and share mode 0 keeps others out while it is
        // written.
        const HANDLE file =
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            errno = errnoOf(GetLastError());
            return std::nullopt;
        }
        // On success the descriptor owns the handle; on failure the handle is still ours, so it is
        // closed and the empty file deleted.
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
        if (fd < 0) {
            CloseHandle(file);
            DeleteFileW(name.c_str());
            errno = EMFILE;
            return std::nullopt;
        }
        return TemporaryFile{fd, std::move(name)};
    }
    errno = EEXIST;
    return std::nullopt;
}

std::optional<int> openExistingDevice(const std::filesystem::path& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt; // no such file, or one that is only ever replaced whole
    // A disk file goes the temporary-and-rename way, so only devices and pipes are written
    // straight into.
    if (GetFileType(file) == FILE_TYPE_DISK) {
        CloseHandle(file);
        return std::nullopt;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
    if (fd < 0) {
        CloseHandle(file);
        errno = EMFILE;
        // The device exists but got no descriptor: -1 with errno tells the caller to report rather
        // than fall back to a temporary file.
        return -1;
    }
    return fd;
}

int closeFile(int fd) { return _close(fd) == 0 ? 0 : errno; }

int moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite)
{
    // Without MOVEFILE_REPLACE_EXISTING an existing target fails with ERROR_ALREADY_EXISTS, which
    // errnoOf turns into the EEXIST that commit promises.
    if (MoveFileExW(from.c_str(), to.c_str(), overwrite ? MOVEFILE_REPLACE_EXISTING : 0))
        return 0;
    return errnoOf(GetLastError());
}

void removeFile(const std::filesystem::path& path) { DeleteFileW(path.c_str()); }

} // namespace zr
