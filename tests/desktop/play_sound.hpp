#pragma once
// What zr play's tests hear: the recordings player_sound_server makes of its null sinks, and
// where in a recording a file's decoded sound is found.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/desktop_support.hpp"

namespace zarrow::test {

// One sink's recording, from the moment this object was made.
class SinkRecording {
public:
    explicit SinkRecording(const std::string& sink)
        : sink_(sink), path_(std::filesystem::path(std::getenv("ZR_SOUND_WORK") ? std::getenv("ZR_SOUND_WORK") : "") /
                             (sink + ".raw"))
    {
        start_ = std::filesystem::exists(path_) ? std::filesystem::file_size(path_) : 0;
    }
    bool available() const { return std::filesystem::exists(path_); }
    const std::string& sink() const { return sink_; }

    // The samples recorded since then (interleaved 16-bit).
    std::vector<int16_t> recorded() const
    {
        const std::vector<uint8_t> bytes = readBytes(path_);
        std::vector<int16_t> samples;
        for (size_t i = start_ & ~size_t{3}; i + 1 < bytes.size(); i += 2)
            samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
        return samples;
    }

private:
    std::string sink_;
    std::filesystem::path path_;
    size_t start_ = 0;
};

// Where a file's sound was found in a recording: the recording holds `expected` from its
// frame `firstExpected` on, without a break, up to its frame `endExpected`, starting at the
// recording's frame `recordedAt`.
struct HeardRun {
    bool found = false;
    int64_t recordedAt = 0;
    int64_t firstExpected = 0;
    int64_t endExpected = 0;
};

// Looks for the expected sound where the recording's sound begins, from frame `from` on. The
// server may lose the first moments of a stream (its start), so the run may begin up to
// `maxLate` frames into the expected sound.
inline HeardRun findRun(const std::vector<int16_t>& recorded, const std::vector<int16_t>& expected, int channels,
                        int64_t from, int64_t maxLate)
{
    const auto frames = [&](const std::vector<int16_t>& s) { return static_cast<int64_t>(s.size()) / channels; };
    const auto sameFrame = [&](int64_t r, int64_t e) {
        for (int c = 0; c < channels; ++c)
            if (recorded[static_cast<size_t>(r * channels + c)] != expected[static_cast<size_t>(e * channels + c)])
                return false;
        return true;
    };
    const auto silent = [&](int64_t r) {
        for (int c = 0; c < channels; ++c)
            if (recorded[static_cast<size_t>(r * channels + c)] != 0)
                return false;
        return true;
    };
    // The first sound recorded is where the run begins: the silence before it is the server's.
    int64_t r = from;
    while (r < frames(recorded) && silent(r))
        ++r;
    constexpr int64_t kWindow = 256;
    if (r + kWindow > frames(recorded))
        return {};
    for (int64_t e = 0; e <= maxLate && e + kWindow <= frames(expected); ++e) {
        int64_t k = 0;
        while (k < kWindow && sameFrame(r + k, e + k))
            ++k;
        if (k < kWindow)
            continue;
        HeardRun run{true, r, e, e};
        while (run.endExpected < frames(expected) && r + (run.endExpected - e) < frames(recorded) &&
               sameFrame(r + (run.endExpected - e), run.endExpected))
            ++run.endExpected;
        return run;
    }
    return {};
}

} // namespace zarrow::test
