/*
 * Checks that a bit-stream writer puts each frame behind a sync pattern that a bit-by-bit search
 * finds at the frame start and nowhere else. Frames are written among random junk bits. Each one
 * is read back with a reference reader from the sync found, and its content and the writer's
 * reported sync and end positions are compared. Two more cases build content that hides a sync,
 * and junk that would complete one with a frame's start. They compare a writer built with
 * {TreeReuse::unusedOnly, false}, which records those false syncs, against a default writer, which
 * must leave none.
 */
#include "pack/stream/stream_writer.hpp"

#include <gtest/gtest.h>

#include <random>

#include "pack/stream/sync_scan.hpp"
#include "hidden_sync_frame.hpp"
#include "reference_reader.hpp"

namespace zarrow::pack {
namespace {

// Searches bit by bit from `from` for the sync, as the decoder does when it reads on.
int64_t nextSync(const BitWriter& bits, int64_t from)
{
    // INT64_MAX as the end bound searches to the end of the written bits; the first hit is the
    // answer, and -1 means there was none.
    const std::vector<int64_t> found = findSyncPatterns(bits, from, INT64_MAX);
    return found.empty() ? -1 : found.front();
}

FrameContent frameWithAtoms(const StreamFormat& format, int seed)
{
    // Seeding with the frame number makes each frame differ yet repeat from run to run. Band steps
    // lie in 0..19, and atoms go only into slot 4, ten per channel, with first fields 0, 12, ...,
    // 108.
    std::mt19937 random(static_cast<uint32_t>(seed));
    FrameContent content = silentFrame(format);
    for (ChannelFrame& channel : content.channels) {
        for (EnvelopeSteps& steps : channel.bands)
            steps.fill(static_cast<uint8_t>(random() % 20));
        for (int i = 0; i < 10; ++i)
            channel.atoms[4].push_back({i * 12, 1 + static_cast<int>(random() % 200), static_cast<int>(random() % 40),
                                        static_cast<int>(random() % 8)});
    }
    return content;
}

TEST(StreamWriter, FramesBetweenJunkAreFoundByTheSyncSearch)
{
    const StreamFormat format{2, 2, 2};
    std::mt19937 random(17);
    StreamWriter writer(format);
    std::vector<FrameContent> frames;
    std::vector<FrameReport> reports;
    for (int i = 0; i < 12; ++i) {
        for (int junk = static_cast<int>(random() % 4); junk > 0; --junk) {
            const int count = static_cast<int>(random() % 16);
            // The mask keeps the low `count` bits of the random word; when count is 0 the mask is
            // 0 and the write is zero bits long.
            writer.writeJunk(random() & ((1u << count) - 1), count);
        }
        frames.push_back(frameWithAtoms(format, i));
        reports.push_back(writer.writeFrame(frames.back()));
    }
    // Junk after the last frame means the final search below must pass over it without a hit.
    writer.writeJunk(0x1234, 13);
    EXPECT_TRUE(writer.falseSyncs().empty());

    testing::ReferenceTrees trees;
    int64_t position = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Each search starts where reading of the previous frame ended, so a pattern inside a
        // frame body would show up here as a wrong start.
        position = nextSync(writer.bits(), position);
        ASSERT_EQ(position, writer.frameStarts()[i]);
        testing::ReferenceReader in(writer.words(), position);
        const FrameContent read = testing::readFrame(in, format, trees);
        EXPECT_EQ(read.channels[1].bands, frames[i].channels[1].bands);
        EXPECT_EQ(read.channels[0].atoms[4].size(), 10u);
        position = in.position();
        EXPECT_EQ(reports[i].syncPosition, writer.frameStarts()[i]);
        EXPECT_EQ(reports[i].endPosition, position);
    }
    EXPECT_EQ(nextSync(writer.bits(), position), -1);
}

TEST(StreamWriter, FalseSyncInsideAFrameIsReportedOrAvoided)
{
    const StreamFormat format{2, 1, 4};
    const FrameContent content = testing::frameHidingASync();

    StreamWriter plain(format, {TreeReuse::unusedOnly, false});
    plain.writeFrame(content);
    plain.writeFrame(content);
    EXPECT_EQ(plain.falseSyncs().size(), 2u); // one inside each frame

    StreamWriter careful(format);
    careful.writeFrame(content);
    careful.writeFrame(content);
    EXPECT_TRUE(careful.falseSyncs().empty());
    testing::ReferenceTrees trees;
    int64_t position = 0;
    for (int i = 0; i < 2; ++i) {
        position = nextSync(careful.bits(), position);
        ASSERT_EQ(position, careful.frameStarts()[static_cast<size_t>(i)]);
        testing::ReferenceReader in(careful.words(), position);
        EXPECT_EQ(testing::readFrame(in, format, trees).channels[0].atoms[4], content.channels[0].atoms[4]);
        position = in.position();
    }
}

TEST(StreamWriter, PaddingKeepsJunkFromFormingASyncWithTheFrame)
{
    // The sync's last 3 bits equal its first 3, and its last bit its first: junk that ends with
    // the sync's first 29 (or 31) bits completes a sync with the start of the real one.
    const StreamFormat format{0, 1, 4};
    for (const int junkBits : {29, 31}) {
        StreamWriter plain(format, {TreeReuse::unusedOnly, false});
        plain.writeJunk(kSyncPattern & ((1u << junkBits) - 1), junkBits);
        plain.writeFrame(silentFrame(format));
        EXPECT_EQ(plain.falseSyncs(), (std::vector<int64_t>{0})) << junkBits;

        StreamWriter careful(format);
        careful.writeJunk(kSyncPattern & ((1u << junkBits) - 1), junkBits);
        const FrameReport report = careful.writeFrame(silentFrame(format));
        EXPECT_TRUE(careful.falseSyncs().empty()) << junkBits;
        // The writer must pad 1 to 3 bits after the junk: with 29 junk bits the sync lands at bit
        // 30, 31 or 32.
        EXPECT_GT(report.syncPosition, junkBits);
        EXPECT_LE(report.syncPosition, junkBits + 3);
        EXPECT_EQ(findSyncPatterns(careful.bits(), 0, INT64_MAX), careful.frameStarts());
    }
}

} // namespace
} // namespace zarrow::pack
