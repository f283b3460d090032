// Mapped input files: read in place, and when another program cuts the file short while it is
// mapped, the reads go on (as zeros) and the file is reported changed instead of the program
// dying of SIGBUS.

#include <csignal>
#include <cstdint>
#include <list>
#include <unistd.h>

#include "cli/input_file.hpp"
#include "zr_test_support.hpp"

namespace zarrow::test {
namespace {

// Several pages, each byte its own value, so that a read of the wrong place shows.
std::vector<uint8_t> pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + 1);
    return bytes;
}

TEST(MappedFile, ReadsTheFileInPlace)
{
    ZrFolder folder;
    const std::vector<uint8_t> content = pattern(3 * 4096 + 100);
    writeBytes(folder / "in.zr", content);
    const auto mapped = zr::MappedFile::open((folder / "in.zr").string());
    ASSERT_TRUE(mapped);
    EXPECT_EQ(std::vector<uint8_t>(mapped->bytes().begin(), mapped->bytes().end()), content);
    EXPECT_FALSE(mapped->changed());
    EXPECT_FALSE(zr::MappedFile::open((folder / "missing.zr").string()));
    EXPECT_FALSE(zr::MappedFile::open(folder.path().string())) << "a folder is not a file";
}

TEST(MappedFile, AFileCutWhileMappedReadsAsZerosAndIsReportedChanged)
{
    ZrFolder folder;
    const size_t size = 8 * 4096;
    writeBytes(folder / "in.zr", pattern(size));
    const auto mapped = zr::MappedFile::open((folder / "in.zr").string());
    ASSERT_TRUE(mapped);
    const std::span<const uint8_t> bytes = mapped->bytes();
    ASSERT_EQ(bytes.size(), size);
    EXPECT_EQ(bytes[10], uint8_t(10 * 7 + 1)); // a page read before the cut

    ASSERT_EQ(::truncate((folder / "in.zr").c_str(), 4096), 0);
    // Past the cut the page is gone: without the handler this read ends the program.
    const volatile uint8_t* far = bytes.data() + size - 1;
    EXPECT_EQ(*far, 0);
    EXPECT_TRUE(mapped->changed());
    // The whole mapping now reads as zeros, the bytes before the cut too.
    size_t nonZero = 0;
    for (const uint8_t b : bytes)
        nonZero += b != 0;
    EXPECT_EQ(nonZero, 0u);

    // Another file mapped afterwards is not affected.
    writeBytes(folder / "other.zr", pattern(4096));
    const auto other = zr::MappedFile::open((folder / "other.zr").string());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->bytes()[5], uint8_t(5 * 7 + 1));
    EXPECT_FALSE(other->changed());
}

TEST(MappedFile, FilesBeyondTheGuardedOnesAreReadWhole)
{
    ZrFolder folder;
    const std::vector<uint8_t> content = pattern(5000);
    writeBytes(folder / "in.zr", content);
    std::list<zr::MappedFile> open;
    for (int i = 0; i <= zr::MappedFile::kGuardedMappings; ++i) {
        auto mapped = zr::MappedFile::open((folder / "in.zr").string());
        ASSERT_TRUE(mapped) << i;
        open.push_back(std::move(*mapped));
    }
    ASSERT_EQ(open.size(), size_t(zr::MappedFile::kGuardedMappings) + 1);
    for (const zr::MappedFile& file : open)
        EXPECT_EQ(std::vector<uint8_t>(file.bytes().begin(), file.bytes().end()), content);
}

TEST(MappedFileDeathTest, ABusErrorElsewhereStillEndsTheProgram)
{
    ZrFolder folder;
    writeBytes(folder / "in.zr", pattern(100));
    const auto mapped = zr::MappedFile::open((folder / "in.zr").string()); // the handler is in place
    ASSERT_TRUE(mapped);
    EXPECT_EXIT(std::raise(SIGBUS), testing::KilledBySignal(SIGBUS), "");
}

} // namespace
} // namespace zarrow::test
