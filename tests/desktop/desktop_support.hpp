#pragma once
// What the desktop tests share: running a command line, the sound of a WAV file, and fixture
// files of every channel count, band layout and rate step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include <sys/wait.h>

#include "cli/cli_fixtures.hpp"
#include "cli/zr_test_support.hpp"

namespace zarrow::test {

// Runs a shell command line in `folder`, ended after `seconds` (status 124) so that a hang
// fails the test instead of stopping the suite.
inline ZrResult runCommand(const ZrFolder& folder, const std::string& command, int seconds = 60)
{
    return runShellLine("cd '" + folder.path().string() + "' && timeout " + std::to_string(seconds) + " sh -c '" +
                            command + "'",
                        folder.path());
}

// The sound of a RIFF WAVE file: its format fields and its "data" chunk, wherever the writer
// put its other chunks.
struct WavSound {
    bool valid = false;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    std::vector<uint8_t> data;
};

inline WavSound wavSound(const std::vector<uint8_t>& file)
{
    const auto le16 = [&](size_t at) { return static_cast<uint16_t>(file[at] | file[at + 1] << 8); };
    const auto le32 = [&](size_t at) { return static_cast<uint32_t>(le16(at) | uint32_t{le16(at + 2)} << 16); };
    WavSound sound;
    if (file.size() < 12 || std::string(file.begin(), file.begin() + 4) != "RIFF")
        return sound;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= file.size();) {
        const std::string id(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const size_t size = le32(at + 4);
        const size_t body = at + 8;
        if (size > file.size() - body)
            return sound;
        if (id == "fmt " && size >= 16) {
            sound.channels = le16(body + 2);
            sound.rate = le32(body + 4);
            sound.bits = le16(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            sound.data.assign(file.begin() + static_cast<std::ptrdiff_t>(body), file.begin() + static_cast<std::ptrdiff_t>(body + size));
            sound.valid = haveFormat;
        }
        at = body + size + (size & 1);
    }
    return sound;
}

// A fixture stream: channels, band layout, rate step and the rate the header states.
struct StreamCase {
    int channels;
    int bandLayout;
    int rateStep;
    int32_t sampleRate;
};

// Every band layout at every rate step, the channel count alternating.
inline std::vector<StreamCase> everyLayoutAndStep()
{
    std::vector<StreamCase> cases;
    for (int layout = 0; layout <= 4; ++layout)
        for (int step = 0; step <= 2; ++step)
            cases.push_back({1 + (layout + step) % 2, layout, step, 11025 << step});
    return cases;
}

// A file of `frames` frames of that stream, named by its source name.
inline std::vector<uint8_t> streamFile(const StreamCase& c, int frames, const std::string& sourceName = "SOUND.WAV")
{
    SourceLayout source;
    source.sourceName = sourceName;
    return zarrowFile({c.rateStep, c.channels, c.bandLayout}, frames, source, c.sampleRate);
}

// Files the type finder takes but the decoder refuses, with the reason it gives.
struct RefusedFile {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string reason;
};

inline std::vector<RefusedFile> refusedFiles()
{
    const std::vector<uint8_t> good = streamFile({2, 0, 2, 44100}, 1);
    // The file with one byte of its "fmt " body changed.
    const auto fmtBody = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> file = good;
        const std::string_view id = "fmt ";
        const auto fmt = std::search(file.begin(), file.end(), id.begin(), id.end());
        fmt[8 + static_cast<std::ptrdiff_t>(at)] = value;
        return file;
    };
    return {
        {"chunks missing", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'Z', 'R', 'i', 't', 'j', 'u', 'n', 'k'}, "Bad file format"},
        {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 40), "Bad file format"},
        {"version 2", fmtBody(7, 2), "File is of unsupported version"},
        {"three channels", fmtBody(5, 3), "Bad file format"},
        {"band layout 9", fmtBody(6, 9), "Bad file format"},
    };
}

inline std::string describe(const StreamCase& c)
{
    return std::to_string(c.channels) + " channel(s), layout " + std::to_string(c.bandLayout) + ", step " +
           std::to_string(c.rateStep) + ", " + std::to_string(c.sampleRate) + " Hz";
}

} // namespace zarrow::test
