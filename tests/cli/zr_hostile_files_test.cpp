// Files from damaged downloads and hostile hands: a sample count the stream cannot hold is
// refused before anything is written; a file cut short inside its stream unpacks what is there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_fixtures.hpp"
#include "cli/zr_test_support.hpp"

namespace zarrow::test {
namespace {

constexpr int kFrames = 10;

// A mono 11025 Hz file of ten frames whose source was a 16-bit WAV file.
std::vector<uint8_t> monoFile()
{
    return zarrowFile({0, 1, 2}, kFrames, wavSource(kFrames * 8192 - 8192 / 3, 1), 11025);
}

void setSampleCount(std::vector<uint8_t>& file, uint32_t samples)
{
    for (int i = 0; i < 4; ++i)
        file[12 + 8 + size_t(i)] = static_cast<uint8_t>(samples >> (8 * i)); // "fmt " comes first
}

TEST(ZrHostileFiles, SampleCountTheStreamCannotHoldIsRefused)
{
    std::vector<uint8_t> file = monoFile();
    setSampleCount(file, 0x7fffffff);
    ZrFolder folder;
    writeBytes(folder / "bomb.zr", file);
    for (const std::string command : {"info bomb.zr", "unpack bomb.zr --type wav8 --rate 11025 -o out.wav",
                                      "unpack bomb.zr --type original -o out.wav"}) {
        SCOPED_TRACE(command);
        const ZrResult result = folder.run(command);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "bomb.zr: Bad file format\n");
        EXPECT_EQ(folder.files(), std::vector<std::string>{"bomb.zr"});
    }
}

// Cut at 60 %: the frames before the cut decode as in the whole file, the rest of the run is
// silence, and "Original" still rebuilds every raw byte.
TEST(ZrHostileFiles, FileCutInsideTheStreamUnpacksWhatIsThere)
{
    const std::vector<uint8_t> whole = monoFile();
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + whole.size() * 6 / 10);
    StreamInfo info;
    ASSERT_EQ(parseContainerHeader(whole, info), HeaderResult::Ok);
    const size_t streamStart = size_t(info.streamData - whole.data());
    ASSERT_GT(cut.size(), streamStart + 2 * size_t(info.streamBytes) / 10) << "the cut lies inside the stream";

    ZrFolder folder;
    writeBytes(folder / "whole.zr", whole);
    writeBytes(folder / "cut.zr", cut);

    const ZrResult shown = folder.run("info cut.zr");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("  stream         " + std::to_string(info.streamBytes) + " bytes, cut short: " +
                             std::to_string(cut.size() - streamStart) + " present, the rest plays as silence\n"),
              std::string::npos)
        << shown.out;

    ASSERT_EQ(folder.run("unpack whole.zr --type wav16 -o whole.wav").status, 0);
    const ZrResult unpacked = folder.run("unpack cut.zr --type wav16 -o cut.wav");
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    EXPECT_EQ(unpacked.err, "");
    const std::vector<uint8_t> wholeWav = readBytes(folder / "whole.wav"), cutWav = readBytes(folder / "cut.wav");
    ASSERT_EQ(cutWav.size(), wholeWav.size());
    EXPECT_EQ(cutWav, unpackedInProcess(cut, [] {
                  PlayerSettings settings;
                  settings.file.fileType = kFileTypeWav16;
                  return settings;
              }()));

    // Whole frames before the cut are the same; from some frame on the output is silent.
    const size_t frameBytes = 8192 * 2;
    size_t sameFrames = 0;
    while (std::equal(wholeWav.begin() + 44 + sameFrames * frameBytes, wholeWav.begin() + 44 + (sameFrames + 1) * frameBytes,
                      cutWav.begin() + 44 + sameFrames * frameBytes))
        ++sameFrames;
    EXPECT_GE(sameFrames, 4u);
    EXPECT_LT(sameFrames, size_t{kFrames});
    const size_t silentFrom = 44 + (sameFrames + 2) * frameBytes;
    ASSERT_LT(silentFrom, cutWav.size());
    EXPECT_TRUE(std::all_of(cutWav.begin() + silentFrom, cutWav.end(), [](uint8_t b) { return b == 0; }));

    ASSERT_EQ(folder.run("unpack whole.zr --type original -o whole.src").status, 0);
    ASSERT_EQ(folder.run("unpack cut.zr --type original -o cut.src").status, 0);
    const std::vector<uint8_t> wholeSource = readBytes(folder / "whole.src"), cutSource = readBytes(folder / "cut.src");
    ASSERT_EQ(cutSource.size(), wholeSource.size());
    const SourceLayout source = wavSource(kFrames * 8192 - 8192 / 3, 1);
    EXPECT_TRUE(std::equal(source.rawBytes.begin(), source.rawBytes.begin() + 44, cutSource.begin()));
    EXPECT_TRUE(std::equal(source.rawBytes.begin() + 44, source.rawBytes.end(), cutSource.end() - (source.rawBytes.size() - 44)));
}

#ifdef _WIN32
// zr.exe holds a file it unpacks open for reading alone, so that nobody cuts it meanwhile; a file
// another program holds open for writing cannot be held so, and is read whole instead.
TEST(ZrHostileFiles, FileAnotherProgramHasOpenForWritingIsReadWhole)
{
    const std::vector<uint8_t> file = monoFile();
    ZrFolder folder;
    writeBytes(folder / "open.zr", file);
    const HANDLE writer = CreateFileW((folder / "open.zr").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const ZrResult result = folder.run("unpack open.zr --type wav16 -o out.wav");
    CloseHandle(writer);
    ASSERT_EQ(result.status, 0) << result.err;
    PlayerSettings settings;
    settings.file.fileType = kFileTypeWav16;
    EXPECT_EQ(readBytes(folder / "out.wav"), unpackedInProcess(file, settings));
}
#endif

} // namespace
} // namespace zarrow::test
