/*
 * Writes frames with FrameWriter and reads them back with the reference reader, comparing
 * envelopes and atom lists after the written atoms are sorted into walk order. The tests fix the
 * exact header bits of a silent mono frame. They round-trip random frames in each of the thirty
 * accepted formats, carrying the reader's tree state across frames. They also check when held
 * trees are kept and that unsafe keep requests leave the output untouched. Finally they check that
 * wrongly shaped content or formats throw.
 */
#include "pack/stream/frame_writer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "reference_reader.hpp"

namespace zarrow::pack {
namespace {

// Every atom list sorted into walk order, as a reader sees it.
FrameContent inWalkOrder(FrameContent content, const StreamFormat& format)
{
    // The writer takes atoms in any order, but the reader yields each list in walk order. The
    // written lists are therefore sorted the same way before they are compared.
    for (ChannelFrame& channel : content.channels)
        for (int l = 0; l < kResolutionCount; ++l) {
            auto& atoms = channel.atoms[static_cast<size_t>(l)];
            const AtomGrid grid{l, format.streamRateShift};
            std::sort(atoms.begin(), atoms.end(),
                      [&](const Atom& a, const Atom& b) { return grid.walkIndex(a) < grid.walkIndex(b); });
        }
    return content;
}

void expectSameContent(const FrameContent& read, const FrameContent& written, const StreamFormat& format)
{
    const FrameContent expected = inWalkOrder(written, format);
    ASSERT_EQ(read.channels.size(), expected.channels.size());
    for (size_t c = 0; c < read.channels.size(); ++c) {
        EXPECT_EQ(read.channels[c].bands, expected.channels[c].bands) << "channel " << c;
        for (size_t l = 0; l < kResolutionCount; ++l)
            EXPECT_EQ(read.channels[c].atoms[l], expected.channels[c].atoms[l]) << "channel " << c << " L " << l;
    }
}

FrameContent randomFrame(const StreamFormat& format, std::mt19937& random, int atomsPerList)
{
    FrameContent content = silentFrame(format);
    for (ChannelFrame& channel : content.channels) {
        // Each band gets a random walk within 0 to 40 that changes on about one step in eight.
        for (EnvelopeSteps& steps : channel.bands) {
            int value = static_cast<int>(random() % 30);
            for (auto& step : steps) {
                if (random() % 8 == 0)
                    value = std::clamp(value + static_cast<int>(random() % 9) - 4, 0, 40);
                step = static_cast<uint8_t>(value);
            }
        }
        for (int l = 0; l < kResolutionCount; ++l) {
            const AtomGrid grid{l, format.streamRateShift};
            // Two atoms with the same walk index would fill the same slot, so repeats are dropped.
            // A list can therefore end up shorter than atomsPerList.
            std::vector<bool> used(static_cast<size_t>(grid.endIndex()), false);
            for (int i = 0; i < atomsPerList; ++i) {
                const Atom atom{static_cast<int>(random() % grid.groupCount()),
                                1 + static_cast<int>(random() % (grid.positionsPerGroup() - 2)),
                                static_cast<int>(random() % 40), static_cast<int>(random() % 8)};
                if (!used[static_cast<size_t>(grid.walkIndex(atom))]) {
                    used[static_cast<size_t>(grid.walkIndex(atom))] = true;
                    channel.atoms[static_cast<size_t>(l)].push_back(atom);
                }
            }
        }
    }
    return content;
}

TEST(FrameWriter, SilentMonoFrameHasTheExactLayout)
{
    // The first field, 2, is the rate shift used by the gap arithmetic below. At resolution 4 it
    // gives f = 256 and 128 groups, so the end gap is 128 * 254.
    const StreamFormat format{2, 1, 4}; // 4 bands
    FrameWriter writer(format);
    BitWriter out;
    const FrameReport report = writer.writeFrame(out, silentFrame(format));

    testing::ReferenceReader in(out.words());
    // The two 16-bit sync words come first, each read low bit first.
    EXPECT_EQ(in.readBits(16), 0x525Au);
    EXPECT_EQ(in.readBits(16), 0x5449u);
    // envValue: one leaf, symbol 0. envRun: one leaf, symbol 16 (value 62, a run of 63).
    EXPECT_EQ(in.readBits(4), 1u);
    EXPECT_EQ(in.readBits(1), 1u);
    EXPECT_EQ(in.readBits(1), 0u);
    // base(16) is 60, so value 62 is symbol 16 with the extra bits 2, read with 16 / 4 = 4 bits.
    // The reader then adds one to get the run.
    EXPECT_EQ(in.readBits(4), 5u);
    EXPECT_EQ(in.readBits(1), 1u);
    EXPECT_EQ(in.readBits(5), 16u);
    // The level tree is not used: kept.
    EXPECT_EQ(in.readBits(4), 0u);
    // Gap tree: the end gaps of the five resolutions, 128 * 254, 64 * 510, ... all 32512 or
    // more; the reference reader takes the rest.
    testing::ReferenceReader frame(out.words());
    // Starts from a fresh tree state, as for the first frame of a stream.
    testing::ReferenceTrees trees;
    const FrameContent read = testing::readFrame(frame, format, trees);
    expectSameContent(read, silentFrame(format), format);
    // The report's end position must equal the point where the reader stopped.
    EXPECT_EQ(frame.position(), report.endPosition);
    // Trees are ordered value, run, level, gap, and only the unused level tree was kept.
    EXPECT_EQ(report.keptTree, (std::array<bool, kTreeCount>{false, false, true, false}));
}

TEST(FrameWriter, RandomFramesReadBackInEveryFormat)
{
    std::mt19937 random(21);
    for (int p = 0; p <= 2; ++p)
        for (int channels = 1; channels <= 2; ++channels)
            for (int layout = 0; layout <= 4; ++layout) {
                const StreamFormat format{p, channels, layout};
                FrameWriter writer(format);
                BitWriter out;
                std::vector<FrameContent> frames;
                for (int i = 0; i < 3; ++i) {
                    // The middle frame has no atoms, so a frame holding only end gaps sits between
                    // two frames with atoms in the same stream.
                    frames.push_back(randomFrame(format, random, i == 1 ? 0 : 1 + static_cast<int>(random() % 40)));
                    writer.writeFrame(out, frames.back());
                }
                testing::ReferenceReader in(out.words());
                // One tree state is used for the whole stream, because a kept tree is the one read
                // in an earlier frame.
                testing::ReferenceTrees trees;
                for (const FrameContent& frame : frames)
                    expectSameContent(testing::readFrame(in, format, trees), frame, format);
                // The reader must consume exactly the bits the writer produced over all three
                // frames.
                EXPECT_EQ(in.position(), out.bitPosition());
            }
}

TEST(FrameWriter, KeepsHeldTreesWhenAskedOrCheaper)
{
    const StreamFormat format{1, 2, 3};
    std::mt19937 random(8);
    const FrameContent first = randomFrame(format, random, 30);
    const FrameContent second = first; // same symbols: the held trees code them as well

    for (const bool asked : {true, false}) {
        // Both settings must end with all four trees kept. The first gets there through explicit
        // keepPrevious choices, the second through whenCheaper with default choices.
        FrameWriter writer(format, asked ? TreeReuse::unusedOnly : TreeReuse::whenCheaper);
        BitWriter out;
        writer.writeFrame(out, first);
        TreeChoices choices{};
        if (asked)
            choices.fill(TreeChoice::keepPrevious);
        const FrameReport report = writer.writeFrame(out, second, choices);
        EXPECT_EQ(report.keptTree, (std::array<bool, kTreeCount>{true, true, true, true}));

        testing::ReferenceReader in(out.words());
        testing::ReferenceTrees trees;
        testing::readFrame(in, format, trees);
        expectSameContent(testing::readFrame(in, format, trees), second, format);
        // readTreeDescription returns 0 for the four-bit keep marker. All zeros therefore means
        // that no tree was rewritten in the second frame.
        EXPECT_EQ(trees.lastValueBits, (std::array<int, kTreeCount>{0, 0, 0, 0}));
    }

    // The default writes every used tree anew, so each frame decodes on its own.
    FrameWriter writer(format);
    BitWriter out;
    writer.writeFrame(out, first);
    EXPECT_EQ(writer.writeFrame(out, second).keptTree, (std::array<bool, kTreeCount>{false, false, false, false}));
}

TEST(FrameWriter, RefusesToKeepATreeTheDecoderMayNotHold)
{
    const StreamFormat format{2, 1, 0};
    FrameWriter writer(format);
    BitWriter out;
    TreeChoices keepGaps{};
    keepGaps[static_cast<size_t>(TreeId::gap)] = TreeChoice::keepPrevious;
    // No frame yet: the decoder may hold any tree.
    EXPECT_THROW(writer.writeFrame(out, silentFrame(format), keepGaps), std::invalid_argument);
    // A refused frame leaves the output at the position it had before.
    EXPECT_EQ(out.bitPosition(), 0);

    writer.writeFrame(out, silentFrame(format));
    FrameContent withAtom = silentFrame(format);
    // The atom goes to resolution 4, group 3, position 17, with level class 5 and phase 2.
    withAtom.channels[0].atoms[4].push_back({3, 17, 5, 2});
    // The held gap tree has no symbol for the gap to this atom.
    const int64_t before = out.bitPosition();
    EXPECT_THROW(writer.writeFrame(out, withAtom, keepGaps), std::invalid_argument);
    EXPECT_EQ(out.bitPosition(), before);
    // An unused tree may always be kept.
    TreeChoices keepLevels{};
    keepLevels[static_cast<size_t>(TreeId::level)] = TreeChoice::keepPrevious;
    EXPECT_NO_THROW(writer.writeFrame(out, silentFrame(format), keepLevels));
}

TEST(FrameWriter, RejectsContentOfTheWrongShape)
{
    const StreamFormat format{2, 2, 1};
    FrameWriter writer(format);
    BitWriter out;
    FrameContent content = silentFrame(format);
    // Leaves one channel too few for a stereo format.
    content.channels.pop_back();
    EXPECT_THROW(writer.writeFrame(out, content), std::invalid_argument);
    content = silentFrame(format);
    // Leaves one band too few in the second channel.
    content.channels[1].bands.pop_back();
    EXPECT_THROW(writer.writeFrame(out, content), std::invalid_argument);
    // Each format field is set one past its largest accepted value: rate shift 3, three channels,
    // layout 5.
    EXPECT_THROW(FrameWriter(StreamFormat{3, 1, 0}), std::invalid_argument);
    EXPECT_THROW(FrameWriter(StreamFormat{2, 3, 0}), std::invalid_argument);
    EXPECT_THROW(FrameWriter(StreamFormat{2, 1, 5}), std::invalid_argument);
}

} // namespace
} // namespace zarrow::pack
