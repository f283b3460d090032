#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/playlist/playlist_file.hpp"

namespace zarrow {
namespace {

std::string text(const PlaylistField& field) { return std::string(playlistFieldText(field)); }

// Bytes of a file cut to `size`: record r holds the name "name<r>" and the comment
// "comment<r>", each field padded with 'x' after its terminator.
std::vector<uint8_t> recordsCutTo(size_t size)
{
    std::vector<uint8_t> bytes;
    for (int r = 0; bytes.size() < size; ++r)
        for (const std::string& field : {"name" + std::to_string(r), "comment" + std::to_string(r)}) {
            std::vector<uint8_t> block(kPlaylistFieldSize, 'x');
            std::memcpy(block.data(), field.c_str(), field.size() + 1);
            bytes.insert(bytes.end(), block.begin(), block.end());
        }
    bytes.resize(size);
    return bytes;
}

struct SizeCase {
    size_t size;
    size_t entries;
};

class PlaylistFileSize : public testing::TestWithParam<SizeCase> {};

TEST_P(PlaylistFileSize, YieldsTheEntriesReadWhole)
{
    const std::vector<PlaylistEntry> entries = parsePlaylistFile(recordsCutTo(GetParam().size));
    ASSERT_EQ(entries.size(), GetParam().entries);
    for (size_t r = 0; r < entries.size(); ++r) {
        EXPECT_EQ(text(entries[r].fileName), "name" + std::to_string(r));
        // A comment cut short by the end of the file keeps what was read of it.
        const std::string comment = text(entries[r].comment);
        EXPECT_FALSE(comment.empty());
        EXPECT_EQ(("comment" + std::to_string(r)).rfind(comment, 0), 0u) << comment;
    }
}

// 1,000 bytes: the second comment comes from the 232 bytes read. 700: the second name is read
// (188 bytes) but has no comment, so it is dropped. 513: one comment byte is enough.
INSTANTIATE_TEST_SUITE_P(Sizes, PlaylistFileSize,
                         testing::Values(SizeCase{0, 0}, SizeCase{200, 0}, SizeCase{256, 0}, SizeCase{257, 1},
                                         SizeCase{512, 1}, SizeCase{700, 1}, SizeCase{768, 1}, SizeCase{769, 2},
                                         SizeCase{1000, 2}, SizeCase{1024, 2}));

TEST(PlaylistFile, ShortLastFieldsKeepWhatWasRead)
{
    std::vector<uint8_t> bytes = recordsCutTo(1024);
    bytes.resize(512 + 256 + 3); // "com" of the second comment, no terminator
    const auto entries = parsePlaylistFile(bytes);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(text(entries[1].comment), "com");

    bytes.resize(512 + 4); // the second name is read, but no comment byte follows: dropped
    EXPECT_EQ(parsePlaylistFile(bytes).size(), 1u);
}

TEST(PlaylistFile, FieldsWithoutTerminatorAreCutAt255)
{
    const std::vector<uint8_t> bytes(512, 'A');
    const auto entries = parsePlaylistFile(bytes);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(text(entries[0].fileName), std::string(255, 'A'));
    EXPECT_EQ(text(entries[0].comment), std::string(255, 'A'));
    EXPECT_EQ(entries[0].fileName[255], '\0');
}

TEST(PlaylistFile, WritesRecordsInOrderWithZerosAfterEachText)
{
    std::vector<PlaylistEntry> entries = {makePlaylistEntry("C:\\a.zr", "first"), makePlaylistEntry("b.zr", "")};
    entries[1].comment[5] = 'J'; // junk after the terminator is not written
    const std::vector<uint8_t> bytes = playlistFileBytes(entries);
    ASSERT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "C:\\a.zr");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 256)), "first");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 512)), "b.zr");
    size_t nonZeroTail = 0;
    for (size_t i = 512 + 256; i < bytes.size(); ++i)
        nonZeroTail += bytes[i] != 0;
    EXPECT_EQ(nonZeroTail, 0u);

    const auto back = parsePlaylistFile(bytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(text(back[0].comment), "first");
    EXPECT_EQ(text(back[1].fileName), "b.zr");
    EXPECT_TRUE(playlistFileBytes({}).empty());
}

TEST(PlaylistEntry, FieldsHoldAt255CharactersUpToTheFirstNul)
{
    const PlaylistEntry entry = makePlaylistEntry(std::string(300, 'n'), std::string("ab\0cd", 5));
    EXPECT_EQ(text(entry.fileName), std::string(255, 'n'));
    EXPECT_EQ(entry.fileName[255], '\0');
    EXPECT_EQ(text(entry.comment), "ab");
    EXPECT_EQ(entry.comment[3], '\0'); // nothing of the text after the NUL is kept
}

TEST(PlaylistEntry, AFieldTakesAtMost255BytesWhole)
{
    EXPECT_TRUE(fitsPlaylistField(std::string(255, 'n')));
    EXPECT_FALSE(fitsPlaylistField(std::string(256, 'n')));
    // 128 Cyrillic letters are 256 bytes of UTF-8: refused, though they are fewer than 255 characters.
    std::string cyrillic;
    for (int i = 0; i < 128; ++i)
        cyrillic += "\xd0\x96";
    EXPECT_FALSE(fitsPlaylistField(cyrillic));
    EXPECT_TRUE(fitsPlaylistField(cyrillic.substr(2)));
    EXPECT_FALSE(fitsPlaylistField(std::string("a\0b", 3)));
}

TEST(PlaylistEntry, Utf8IsToldApartFromLegacyCodePages)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"plain.zr", true},
        {"C:\\\xd0\x9f\xd0\xb5\xd1\x81\xd0\xbd\xd1\x8f.zr", true}, // Cyrillic
        {"\xe6\x97\xa5\xe6\x9c\xac.zr", true},                          // Japanese
        {"\xf0\x9f\x98\x80.zr", true},                                    // an emoji
        {"Caf\xe9.zr", false},                   // Windows-1252
        {"\xcf\xe5\xf1\xed\xff.zr", false},    // Windows-1251
        {"\x93\xfa\x96\x7b.zr", false},         // Shift JIS
        {"\xc0\xaf", false},                     // an overlong '/'
        {"\xed\xa0\x80", false},                 // a surrogate
        {"\xf4\x90\x80\x80", false},             // past U+10FFFF
        {"\xe6\x97", false},                     // cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

TEST(PlaylistPath, SitsBesideTheProgram)
{
    const struct {
        const char* program;
        const char* list;
    } cases[] = {
        {"C:\\Apps\\player.exe", "C:\\Apps\\zrwin.lst"},
        {"C:\\Program Files\\x\\player.exe", "C:\\Program Files\\x\\zrwin.lst"},
        {"C:\\player.exe", "C:\\zrwin.lst"},
        {"player.exe", "\\zrwin.lst"}, // a bare name: the root of the current drive
        {"", "\\zrwin.lst"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playlistPathBeside(c.program), c.list) << c.program;
}

} // namespace
} // namespace zarrow
