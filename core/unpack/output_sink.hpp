#pragma once
// Where an unpack run writes: a file on Windows or POSIX, standard output, memory in tests.

#include <cstdint>
#include <span>

namespace zarrow {

class OutputSink {
public:
    virtual ~OutputSink() = default;

    // Appends the bytes. False when they could not all be written; the run then stops and
    // reports the failure.
    virtual bool write(std::span<const uint8_t> bytes) = 0;

    // Overwrites bytes written earlier, at this offset from the first byte written, without
    // moving the end where write() appends. Used to correct a header's length fields when a
    // run ends early. False when the sink cannot go back (a pipe) or the write fails.
    virtual bool patch(int64_t offset, std::span<const uint8_t> bytes) = 0;
};

} // namespace zarrow
