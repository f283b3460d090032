// Names in any script, in files and folders given on the command line, stored in Zarrow files,
// and made by zr: each reaches the file system whole (on Windows through the wide calls).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_fixtures.hpp"
#include "cli/tone_wav.hpp"
#include "cli/zr_test_support.hpp"

namespace zarrow::test {
namespace {

const std::string kFolder = "Ωμέγα 音楽";

std::filesystem::path pathOf(const std::string& utf8Text) { return std::u8string(utf8Text.begin(), utf8Text.end()); }

TEST(ZrNames, NamesInAnyScriptReachTheFileSystemWhole)
{
    SourceLayout source = wavSource(2 * (2 * 32768 - 32768 / 3), 2);
    source.sourceName = "Песня 🎵.wav";
    const std::vector<uint8_t> file = zarrowFile({2, 2, 0}, 2, source, 44100);
    PlayerSettings au;
    au.file.fileType = kFileTypeAu;
    const struct {
        std::string arguments;
        std::string written;             // the file made, in the folder
        std::vector<uint8_t> expected;   // its bytes; empty: a packed file, checked by its header
    } cases[] = {
        {"unpack -q -d \"" + kFolder + "\" \"" + kFolder + "/Ωμέγα 音楽.zr\"", "Песня 🎵.wav", unpackedInProcess(file, {})},
        {"unpack -q --type au -o \"" + kFolder + "/выход 音.au\" \"" + kFolder + "/Ωμέγα 音楽.zr\"", "выход 音.au",
         unpackedInProcess(file, au)},
        {"pack -q -d \"" + kFolder + "\" \"" + kFolder + "/Ωμέγα.wav\"", "Ωμέγα.zr", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        ZrFolder folder;
        std::filesystem::create_directory(folder.path() / pathOf(kFolder));
        writeBytes(folder.path() / pathOf(kFolder) / pathOf("Ωμέγα 音楽.zr"), file);
        writeBytes(folder.path() / pathOf(kFolder) / pathOf("Ωμέγα.wav"), toneWav(0.2).bytes);
        const ZrResult result = folder.run(c.arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::vector<uint8_t> written = readBytes(folder.path() / pathOf(kFolder) / pathOf(c.written));
        if (!c.expected.empty()) {
            EXPECT_EQ(written, c.expected);
        } else {
            StreamInfo info;
            ASSERT_EQ(parseContainerHeader(written, info), HeaderResult::Ok);
            EXPECT_EQ(std::string(info.sourceName), "Ωμέγα.wav");
        }
    }

    // A name that is not there is reported as given.
    ZrFolder folder;
    const ZrResult missing = folder.run("info \"" + kFolder + "/нет.zr\"");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Can't open file " + kFolder + "/нет.zr" + ", check the name and path\n");
}

} // namespace
} // namespace zarrow::test
