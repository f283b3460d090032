#pragma once
// An output sink over a file descriptor, buffered.

#include <cstdint>
#include <span>
#include <vector>

#include "core/unpack/output_sink.hpp"

namespace zr {

class FdSink : public zarrow::OutputSink {
public:
    // base: the descriptor's offset of the first byte written (patches are made relative to
    // it). canPatch: the descriptor is a file that positioned writes reach (not a pipe, not
    // opened for appending).
    FdSink(int fd, bool canPatch, int64_t base);

    bool write(std::span<const uint8_t> bytes) override;
    bool patch(int64_t offset, std::span<const uint8_t> bytes) override;

    // Writes out what is buffered. False when that or an earlier write failed.
    bool flush();
    // errno of the first failure, 0 when none.
    int error() const { return error_; }

private:
    bool writeAll(std::span<const uint8_t> bytes);

    int fd_;
    bool canPatch_;
    int64_t base_;
    std::vector<uint8_t> buffer_;
    int error_ = 0;
};

// A sink over standard output: patched only when it is a regular file not opened for appending.
FdSink standardOutputSink();

} // namespace zr
