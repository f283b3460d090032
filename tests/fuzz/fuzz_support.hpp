#pragma once
// What the fuzz targets share: a failed check that stops the fuzzer, exact-size copies of the
// input so that a read one byte past the end is caught, and a sink that keeps only the start
// of what is written.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "core/unpack/output_sink.hpp"
#include "tests/unit/container/container_fixtures.hpp"

namespace zarrow::fuzz {

// Input bytes in a heap block of exactly their size, so that a read past the end is caught.
using test::ExactBytes;

inline void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Counts every byte written and keeps the first kHead, where the WAV and AU headers stand;
// patches inside them are applied, later ones only checked.
class BoundedSink final : public OutputSink {
public:
    static constexpr size_t kHead = 64;
    std::array<uint8_t, kHead> head{};
    int64_t total = 0;

    bool write(std::span<const uint8_t> bytes) override
    {
        if (total < int64_t{kHead}) {
            const size_t n = std::min(bytes.size(), kHead - size_t(total));
            std::memcpy(head.data() + total, bytes.data(), n);
        }
        total += int64_t(bytes.size());
        return true;
    }

    bool patch(int64_t offset, std::span<const uint8_t> bytes) override
    {
        require(offset >= 0 && offset + int64_t(bytes.size()) <= total);
        for (size_t i = 0; i < bytes.size(); ++i)
            if (offset + int64_t(i) < int64_t{kHead})
                head[size_t(offset) + i] = bytes[i];
        return true;
    }
};

} // namespace zarrow::fuzz
