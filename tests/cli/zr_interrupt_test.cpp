// Ctrl+C while zr unpacks: the runs stop, the one under way removes its temporary file, every
// file already put in place is whole, and the exit status says it was interrupted.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_fixtures.hpp"
#include "cli/zr_test_support.hpp"

namespace zarrow::test {
namespace {

// The folder holds a whole output and a temporary file: one run is done, another under way.
bool oneDoneOneUnderWay(const std::filesystem::path& folder)
{
    bool done = false, underWay = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        (utf8(entry.path().filename()).front() == '.' ? underWay : done) = true;
    return done && underWay;
}

TEST(ZrInterrupt, StopsAndLeavesOnlyWholeFiles)
{
    // Files of 96 frames (71 s): each run lasts long enough for the interrupt to come in time,
    // also on a loaded machine.
    constexpr int kInputs = 24, kFrames = 96;
    SourceLayout source = wavSource(2 * (kFrames * 32768 - 32768 / 3), 2);
    source.sourceName = "SOUND00.WAV";
    const std::vector<uint8_t> file = zarrowFile({2, 2, 0}, kFrames, source, 44100);
    const auto nameAt = std::search(file.begin(), file.end(), source.sourceName.begin(), source.sourceName.end());
    ASSERT_NE(nameAt, file.end());
    ZrFolder folder;
    std::string arguments = "unpack -q -j 1 --type wav8 --mono -d out";
    for (int i = 0; i < kInputs; ++i) {
        std::vector<uint8_t> named = file; // each with an output name of its own: SOUND00.WAV, SOUND01.WAV, ...
        named[size_t(nameAt - file.begin()) + 5] = static_cast<uint8_t>('0' + i / 10);
        named[size_t(nameAt - file.begin()) + 6] = static_cast<uint8_t>('0' + i % 10);
        writeBytes(folder / ("in" + std::to_string(i) + ".zr"), named);
        arguments += " in" + std::to_string(i) + ".zr";
    }
    const std::filesystem::path out = folder / "out";
    std::filesystem::create_directory(out);

    BackgroundZr zr(folder, arguments);
    ASSERT_TRUE(zr.started());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!oneDoneOneUnderWay(out) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    zr.interrupt();
    const ZrResult result = zr.wait();

    EXPECT_EQ(result.status, 130) << result.err;
    EXPECT_NE(result.err.find(": Interrupted\n"), std::string::npos) << result.err;
    PlayerSettings settings;
    settings.file.fileType = kFileTypeWav8;
    settings.output.downmixToMono = 1;
    const std::vector<uint8_t> whole = unpackedInProcess(file, settings);
    int written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        EXPECT_NE(utf8(entry.path().filename()).front(), '.') << "a temporary file was left";
        EXPECT_EQ(readBytes(entry.path()), whole);
        ++written;
    }
    EXPECT_GE(written, 1);
    EXPECT_LT(written, kInputs);
}

} // namespace
} // namespace zarrow::test
