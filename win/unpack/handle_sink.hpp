#pragma once
// An unpack run's output over an open Windows file handle.

#include <windows.h>

#include "core/unpack/output_sink.hpp"

namespace zarrow::win {

class HandleSink final : public OutputSink {
public:
    // file: opened for writing, empty; the sink does not close it.
    explicit HandleSink(HANDLE file) : file_(file) {}

    bool write(std::span<const uint8_t> bytes) override;
    // Goes back to the offset, writes, and returns to the end.
    bool patch(int64_t offset, std::span<const uint8_t> bytes) override;

    // The system error of the last failed write; 0 when none failed.
    DWORD error() const { return error_; }

private:
    bool writeAll(std::span<const uint8_t> bytes);
    bool moveTo(int64_t offset);

    HANDLE file_;
    int64_t written_ = 0;
    DWORD error_ = 0;
};

} // namespace zarrow::win
