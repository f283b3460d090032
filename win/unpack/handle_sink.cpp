/*
 * Writes an unpack run's output in order to a file handle and counts the bytes written. That count
 * lets patch rewrite a range already written and then put the file pointer back at the end.
 */
#include "win/unpack/handle_sink.hpp"

#include <algorithm>

namespace zarrow::win {

bool HandleSink::writeAll(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        // WriteFile takes a DWORD count, so each call writes at most 1 GiB and the loop writes the
        // rest.
        const auto piece = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD done = 0;
        if (!WriteFile(file_, bytes.data(), piece, &done, nullptr)) {
            error_ = GetLastError();
            return false;
        }
        // A write reported as successful with zero bytes would loop forever, so it counts as a
        // failure.
        if (done == 0) {
            error_ = ERROR_WRITE_FAULT;
            return false;
        }
        bytes = bytes.subspan(done);
    }
    return true;
}

bool HandleSink::moveTo(int64_t offset)
{
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    if (SetFilePointerEx(file_, to, nullptr, FILE_BEGIN))
        return true;
    error_ = GetLastError();
    return false;
}

bool HandleSink::write(std::span<const uint8_t> bytes)
{
    if (!writeAll(bytes))
        return false;
    written_ += static_cast<int64_t>(bytes.size());
    return true;
}

bool HandleSink::patch(int64_t offset, std::span<const uint8_t> bytes)
{
    if (offset < 0 || offset + static_cast<int64_t>(bytes.size()) > written_)
        return false;
    const bool patched = moveTo(offset) && writeAll(bytes);
    // The pointer goes back to the end even when the patch failed, so later writes still append.
    return moveTo(written_) && patched;
}

} // namespace zarrow::win
