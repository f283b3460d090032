#pragma once
// An output sink over memory that can be told to refuse writes or patches.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "core/unpack/output_sink.hpp"

namespace zarrow::test {

class MemorySink : public OutputSink {
public:
    std::vector<uint8_t> bytes;
    // A write that would take the output past this many bytes fails and writes nothing.
    int64_t capacity = std::numeric_limits<int64_t>::max();
    bool canPatch = true;
    int writes = 0;

    bool write(std::span<const uint8_t> data) override
    {
        if (static_cast<int64_t>(bytes.size() + data.size()) > capacity)
            return false;
        bytes.insert(bytes.end(), data.begin(), data.end());
        ++writes;
        return true;
    }

    bool patch(int64_t offset, std::span<const uint8_t> data) override
    {
        if (!canPatch || offset < 0 || static_cast<size_t>(offset) + data.size() > bytes.size())
            return false;
        std::copy(data.begin(), data.end(), bytes.begin() + offset);
        return true;
    }
};

} // namespace zarrow::test
