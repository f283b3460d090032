// Streams that are not made of clean frames: random bits without a sync, half syncs, sync
// patterns inside garbage and inside frame data, and hand-written frames with trees the decoder
// cannot hold or symbols beyond the extra-bits range. Both decoders must agree on all of it.

#include <gtest/gtest.h>

#include <string>

#include "decoder_pair.hpp"
#include "pack/stream/extra_bits.hpp"
#include "pack/stream/sync_scan.hpp"
#include "random_streams.hpp"

namespace zarrow::reference {
namespace {

std::vector<uint8_t> randomBytes(Random& random, size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random.bits(8));
    return bytes;
}

// Decodes a few frames, seeks to the end and back, and decodes again, comparing everything
// until the reference meets a case without a documented result.
void decodeAndSeekAround(DecoderPair& pair, const std::string& context)
{
    const int frames = pair.reference().frameCount;
    for (const int32_t target : {-1, frames + 2, frames, 1, 0, frames - 1, 0, 2}) {
        pair.seek(target);
        const int calls = 2;
        if (pair.decodeAndCompare(calls, context + ", seek to " + std::to_string(target)) < calls)
            return;
    }
}

TEST(DecoderAgainstReference, RandomBytesWithoutASync)
{
    Random random(31);
    for (const size_t size : {0, 1, 2, 3, 4, 5, 64, 4001}) {
        const std::vector<uint8_t> bytes = randomBytes(random, size);
        DecoderPair pair;
        pair.setUp(bytes, {3 * 8192, 0, 0, 2, false, 1});
        decodeAndSeekAround(pair, std::to_string(size) + " random bytes");
        EXPECT_FALSE(pair.reference().undefinedCaseSeen);
    }
}

// Half syncs (0x525A not followed by 0x5449) before, between and after frames, at every bit
// offset, also as the stream's very last word, and one right before a real sync.
TEST(DecoderAgainstReference, HalfSyncsAreSkipped)
{
    Random random(32);
    const pack::StreamFormat format{1, 1, 3};
    pack::StreamWriter writer(format);
    for (int frame = 0; frame < 5; ++frame) {
        writer.writeJunk(random.bits(frame + 3), frame + 3);
        writer.writeJunk(0x525A, 16);
        writer.writeJunk(frame == 2 ? 0x5448 : random.bits(16) & 0xFFF0, 16);
        if (frame == 3)
            writer.writeJunk(0x525A, 16); // directly before the sync
        StreamRecipe recipe;
        writer.writeFrame(randomFrame(format, random, recipe.limits));
    }
    writer.writeJunk(0, 16 - static_cast<int>(writer.bits().bitPosition() % 16));
    writer.writeJunk(0x525A, 16);
    ASSERT_TRUE(writer.falseSyncs().empty());
    DecoderPair pair;
    pair.setUp(writer.bytes(), {5 * 16384, 1, 1, 1, false, 3});
    EXPECT_EQ(pair.decodeAndCompare(7, "in order"), 7);
    decodeAndSeekAround(pair, "half syncs");
    EXPECT_FALSE(pair.reference().undefinedCaseSeen);
}

// Frames planted at random bit positions in random garbage: the sync search finds each frame
// wherever it starts, and every frame is compared, in order and after seeks. (Garbage after a
// sync is not compared: it soon reaches an envelope run past step 63, whose result no decoder
// documents.)
TEST(DecoderAgainstReference, SyncPatternsInGarbage)
{
    constexpr int kPlanted = 4;
    int compared = 0;
    for (uint32_t seed = 0; seed < 12; ++seed) {
        Random random(200 + seed);
        const int p = static_cast<int>(seed % 3);
        const int channels = 1 + static_cast<int>(seed % 2);
        const int bandLayout = static_cast<int>(seed % 5);
        const pack::StreamFormat format{p, channels, bandLayout};
        pack::StreamWriter writer(format);
        const auto garbage = [&](int length) {
            for (int left = length; left > 0; left -= 16)
                writer.writeJunk(random.bits(std::min(left, 16)), std::min(left, 16));
        };
        for (int planted = 0; planted < kPlanted; ++planted) {
            garbage(random.uniform(0, 600));
            StreamRecipe recipe;
            writer.writeFrame(randomFrame(format, random, recipe.limits));
        }
        garbage(random.uniform(0, 300));
        ASSERT_TRUE(writer.falseSyncs().empty()) << "seed " << seed;
        DecoderPair pair;
        pair.setUp(writer.bytes(), {kPlanted << (13 + p), p, p, channels, seed % 4 == 1, bandLayout});
        const std::string context = "garbage seed " + std::to_string(seed);
        const int inOrder = pair.decodeAndCompare(kPlanted, context + ", in order");
        EXPECT_EQ(inOrder, kPlanted) << context;
        compared += inOrder;
        decodeAndSeekAround(pair, context);
        EXPECT_FALSE(pair.reference().undefinedCaseSeen) << context;
    }
    EXPECT_EQ(compared, 12 * kPlanted);
}

// Hand-written frames: the sync, the four tree descriptions and the content written field by
// field, so that trees the frame writer refuses to make can be tried.
class HandWrittenFrame {
public:
    explicit HandWrittenFrame(pack::BitWriter& out) : out_(out) { out_.writeBits(pack::kSyncPattern, pack::kSyncBits); }

    // Silent envelopes: a value tree of the single leaf 0 (values cost no bits) and a run of 63.
    void silentEnvelopes(const pack::HuffmanCode& runTree, int channels, int bands)
    {
        for (int i = 0; i < channels * bands; ++i)
            runTree.writeValue(out_, 62);
    }

    void atomList(const pack::HuffmanCode& gapTree, const pack::HuffmanCode& levelTree,
                  const std::vector<pack::Atom>& atoms, const pack::AtomGrid& grid)
    {
        const pack::CodedAtomList list = pack::codeAtomList(atoms, grid);
        for (size_t i = 0; i < list.atoms.size(); ++i) {
            gapTree.writeValue(out_, list.gaps[i]);
            levelTree.writeSymbol(out_, list.atoms[i].levelClass);
            out_.writeBits(static_cast<uint32_t>(list.atoms[i].phase), 3);
        }
        gapTree.writeValue(out_, list.gaps.back());
    }

    pack::BitWriter& out() { return out_; }

private:
    pack::BitWriter& out_;
};

// Frames whose atoms cost nothing but their 3 raw phase bits (single-leaf gap and level
// trees), so that any bit string can be put into the frame data. Frame 1 hides a sync pattern
// there, followed by four kept trees and silent-run envelopes: decoding in order passes over
// it, a forward seek over frame 1 stops on it and decodes a frame from there.
TEST(DecoderAgainstReference, SyncPatternInsideFrameData)
{
    const pack::StreamFormat format{0, 1, 4};
    const int bands = pack::bandCount(format.bandLayout);
    const pack::HuffmanCode valueTree = pack::HuffmanCode::singleLeaf(21); // +11 per change
    const pack::HuffmanCode runTree = pack::HuffmanCode::singleLeaf(pack::splitExtraValue(62).symbol);
    const pack::HuffmanCode levelTree = pack::HuffmanCode::singleLeaf(20);
    const pack::HuffmanCode gapTree = pack::HuffmanCode::singleLeaf(3); // every fourth position
    Random random(43);

    pack::BitWriter bits;
    for (int frame = 0; frame < 4; ++frame) {
        bits.writeBits(random.bits(5), 5);
        HandWrittenFrame f(bits);
        for (const pack::HuffmanCode* tree : {&valueTree, &runTree, &levelTree, &gapTree})
            tree->writeDescription(bits);
        for (int i = 0; i < bands; ++i)
            runTree.writeValue(bits, 62);
        std::vector<bool> phaseBits;
        for (int L = 0; L < 5; ++L) {
            const pack::AtomGrid grid{L, format.streamRateShift};
            const int F = grid.positionsPerGroup();
            for (int pos = 1, g = 0;;) {
                pos += 3;
                for (; pos >= F - 1; pos -= F - 2)
                    ++g;
                if (g >= grid.groupCount())
                    break;
                for (int b = 0; b < 3; ++b)
                    phaseBits.push_back(random.chance(50));
                pos += 1;
            }
        }
        if (frame == 1) {
            const size_t at = 1000;
            pack::BitWriter hidden;
            hidden.writeBits(pack::kSyncPattern, pack::kSyncBits);
            for (int t = 0; t < 4; ++t)
                pack::writeKeepPreviousTree(hidden);
            for (int i = 0; i < bands; ++i)
                runTree.writeValue(hidden, 62);
            for (int64_t b = 0; b < hidden.bitPosition(); ++b)
                phaseBits[at + static_cast<size_t>(b)] = hidden.bitAt(b);
        }
        for (const bool b : phaseBits)
            bits.writeBit(b);
    }
    ASSERT_EQ(pack::findSyncPatterns(bits, 0, bits.bitPosition()).size(), 5u); // four frames, one hidden

    DecoderPair inOrder;
    inOrder.setUp(bits.bytes(), {4 * 8192, 0, 0, 1, false, 4});
    EXPECT_EQ(inOrder.decodeAndCompare(6, "in order"), 6);
    for (const int32_t first : {2, 3}) {
        DecoderPair seeking;
        seeking.setUp(bits.bytes(), {4 * 8192, 0, 0, 1, false, 4});
        seeking.seek(first);
        EXPECT_EQ(seeking.decodeAndCompare(2, "after a seek to " + std::to_string(first)), 2);
        decodeAndSeekAround(seeking, "seeking from frame " + std::to_string(first));
    }
}

// A value tree described with 259 nodes: reading stops after node 255 and the tree becomes
// the single leaf of symbol 0; the frame goes on from there. The next frame keeps all trees.
TEST(DecoderAgainstReference, TreeDescriptionWithMoreThan256Nodes)
{
    const pack::StreamFormat format{2, 1, 4};
    const int bands = pack::bandCount(format.bandLayout);
    const pack::HuffmanCode runTree = pack::HuffmanCode::singleLeaf(pack::splitExtraValue(62).symbol);
    const pack::HuffmanCode levelTree = pack::HuffmanCode::fromCounts({{12, 1}, {30, 1}, {44, 1}});
    const pack::AtomGrid grid{4, format.streamRateShift};
    const std::vector<pack::Atom> atoms = {{3, 20, 12, 2}, {40, 100, 30, 5}, {41, 7, 44, 0}};
    pack::SymbolCounts gapCounts;
    for (const int32_t gap : pack::codeAtomList(atoms, grid).gaps)
        pack::countValue(gapCounts, gap);
    for (int L = 0; L < 4; ++L)
        pack::countValue(gapCounts, pack::codeAtomList({}, pack::AtomGrid{L, 2}).gaps.back());
    const pack::HuffmanCode gapTree = pack::HuffmanCode::fromCounts(gapCounts);

    pack::BitWriter bits;
    for (int frame = 0; frame < 2; ++frame) {
        bits.writeBits(5, 7); // junk
        HandWrittenFrame f(bits);
        if (frame == 0) {
            bits.writeBits(1, 4); // valueBits
            for (int i = 0; i < 129; ++i)
                bits.writeBit(false); // a chain of inner nodes along child 0
            for (int i = 0; i < 127; ++i) {
                bits.writeBit(true); // leaves, up to node 255
                bits.writeBit(i % 2 == 1);
            }
            runTree.writeDescription(bits);
            levelTree.writeDescription(bits);
            gapTree.writeDescription(bits);
        } else {
            for (int t = 0; t < 4; ++t)
                pack::writeKeepPreviousTree(bits);
        }
        f.silentEnvelopes(runTree, format.channels, bands);
        for (int L = 0; L < 5; ++L)
            f.atomList(gapTree, levelTree, L == 4 ? atoms : std::vector<pack::Atom>{}, {L, 2});
    }
    DecoderPair pair;
    pair.setUp(bits.bytes(), {2 * 32768, 2, 2, 1, false, 4});
    EXPECT_EQ(pair.decodeAndCompare(3, "tree of 259 nodes"), 3);
}

// Symbols above 63 in trees decoded with extra bits: a gap symbol of 64 ends the atom list
// without reading extra bits; level classes above 63 are read without extra bits as usual.
TEST(DecoderAgainstReference, SymbolsAboveTheExtraBitsRange)
{
    const pack::StreamFormat format{1, 2, 2};
    const int bands = pack::bandCount(format.bandLayout);
    const pack::HuffmanCode valueTree = pack::HuffmanCode::singleLeaf(0);
    const pack::HuffmanCode runTree = pack::HuffmanCode::singleLeaf(pack::splitExtraValue(62).symbol);
    const pack::HuffmanCode levelTree = pack::HuffmanCode::fromCounts({{5, 1}, {100, 1}, {4000, 1}});
    const pack::HuffmanCode gapTree = pack::HuffmanCode::fromCounts({{7, 1}, {64, 1}, {99, 1}});

    pack::BitWriter bits;
    for (int frame = 0; frame < 2; ++frame) {
        HandWrittenFrame f(bits);
        valueTree.writeDescription(bits);
        runTree.writeDescription(bits);
        levelTree.writeDescription(bits);
        gapTree.writeDescription(bits);
        f.silentEnvelopes(runTree, format.channels, bands);
        for (int L = 0; L < 5; ++L)
            for (int c = 0; c < format.channels; ++c) {
                // Gap symbol 7: 10 + one extra bit; then a class and a phase.
                for (int atom = 0; atom < 3; ++atom) {
                    gapTree.writeSymbol(bits, 7);
                    bits.writeBit(atom % 2 == 1);
                    levelTree.writeSymbol(bits, atom == 0 ? 5 : atom == 1 ? 100 : 4000);
                    bits.writeBits(static_cast<uint32_t>(atom + 2 * c), 3);
                }
                gapTree.writeSymbol(bits, frame == 0 ? 64 : 99); // no extra bits follow
            }
        bits.writeBits(0x2B, 9); // junk
    }
    DecoderPair pair;
    pair.setUp(bits.bytes(), {2 * 16384, 1, 1, 2, false, 2});
    EXPECT_EQ(pair.decodeAndCompare(3, "symbols above 63"), 3);
}

// Frames of 64 bits: the sync, four kept trees and one 4-bit run per band, every atom list ended
// by a gap symbol above 63 that reads nothing. Many of them close to the end of the data make
// the end-of-data flag rise while earlier frames are read, and the backward search start
// within the last words. Some lie back to back, some behind a few junk bits.
TEST(DecoderAgainstReference, TinyFramesAtTheEndOfTheData)
{
    const pack::StreamFormat format{0, 1, 4};
    const int bands = pack::bandCount(format.bandLayout);
    const pack::HuffmanCode valueTree = pack::HuffmanCode::singleLeaf(7); // +4 per change
    const pack::HuffmanCode runTree = pack::HuffmanCode::singleLeaf(pack::splitExtraValue(62).symbol);
    const pack::HuffmanCode levelTree = pack::HuffmanCode::singleLeaf(0);
    const pack::HuffmanCode gapTree = pack::HuffmanCode::singleLeaf(64);
    for (int junkPattern = 0; junkPattern < 4; ++junkPattern) {
        pack::BitWriter bits;
        for (int frame = 0; frame < 8; ++frame) {
            if ((frame + junkPattern) % 4 == 0)
                bits.writeBits(frame % 2 == 0 ? 5u : 2u, 3);
            HandWrittenFrame f(bits);
            if (frame == 0) {
                for (const pack::HuffmanCode* tree : {&valueTree, &runTree, &levelTree, &gapTree})
                    tree->writeDescription(bits);
            } else {
                for (int t = 0; t < 4; ++t)
                    pack::writeKeepPreviousTree(bits);
            }
            f.silentEnvelopes(runTree, format.channels, bands);
        }
        bits.writeBits(0, junkPattern * 5);
        const std::string context = "junk pattern " + std::to_string(junkPattern);
        // In order to beyond the end, then seeks with the trees of frame 0 in hand.
        DecoderPair pair;
        pair.setUp(bits.bytes(), {8 * 8192, 0, 0, 1, false, 4});
        EXPECT_EQ(pair.decodeAndCompare(10, context + ", in order"), 10);
        for (const int32_t target : {7, 8, 3, 6, 0, 8, 5, 7, 1, 4, 2}) {
            pair.seek(target);
            EXPECT_EQ(pair.decodeAndCompare(2, context + ", seek to " + std::to_string(target)), 2);
        }
        // A fresh decoder going straight to frame 7 holds all-zero trees: a gap of 0 before
        // every atom, reading on past the end of the data.
        DecoderPair fresh;
        fresh.setUp(bits.bytes(), {8 * 8192, 0, 0, 1, false, 4});
        for (const int32_t target : {7, 3, 0, 5}) {
            fresh.seek(target);
            EXPECT_EQ(fresh.decodeAndCompare(2, context + ", fresh decoder, seek to " + std::to_string(target)), 2);
        }
    }
}

// Random streams of 48-bit silent frames (sync and four kept trees; the trees of the first
// frame make every other field cost nothing) with random junk between them and after the last
// one, read in order and sought at random: the sync searches near the end of the data.
TEST(DecoderAgainstReference, RandomStreamsOfBareFrames)
{
    for (uint32_t seed = 0; seed < 60; ++seed) {
        Random random(500 + seed);
        auto junk = [&](pack::BitWriter& bits, int most) {
            // No bit pattern here can complete a sync: every fifth bit is 0.
            for (int t = random.uniform(0, most); t > 0; --t)
                bits.writeBit(t % 5 != 0 && random.chance(50));
        };
        pack::BitWriter bits;
        junk(bits, 3);
        HandWrittenFrame first(bits);
        for (const int32_t symbol : {0, 0, 0, 64}) // silent bands in runs of 1, gap past the end
            pack::HuffmanCode::singleLeaf(symbol).writeDescription(bits);
        const int frames = random.uniform(2, 5);
        for (int f = 1; f < frames; ++f) {
            junk(bits, 20);
            HandWrittenFrame bare(bits);
            for (int t = 0; t < 4; ++t)
                pack::writeKeepPreviousTree(bits);
        }
        junk(bits, 20);
        const std::string context = "seed " + std::to_string(seed);
        DecoderPair pair;
        pair.setUp(bits.bytes(), {frames * 8192, 0, 0, 1, false, 4});
        EXPECT_EQ(pair.decodeAndCompare(frames + 2, context + ", in order"), frames + 2);
        for (int k = 0; k < 8 && !HasFailure(); ++k) {
            const int32_t target = random.uniform(0, frames + 1);
            pair.seek(target);
            EXPECT_EQ(pair.decodeAndCompare(1, context + ", seek to " + std::to_string(target)), 1);
        }
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace zarrow::reference
