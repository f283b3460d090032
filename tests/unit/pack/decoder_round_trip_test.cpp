// Streams from the writer, read back by the real decoder.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "core/decoder/decoder_state.hpp"
#include "core/decoder/huffman_tree.hpp"
#include "core/decoder/tables.hpp"
#include "pack/stream/extra_bits.hpp"
#include "pack/stream/stream_writer.hpp"
#include "hidden_sync_frame.hpp"

namespace zarrow::pack {
namespace {

TEST(DecoderRoundTrip, DecoderReadsTheWrittenTreesAndSymbols)
{
    std::mt19937 random(31);
    for (int trial = 0; trial < 100; ++trial) {
        const int alphabet = 1 + static_cast<int>(random() % 40);
        std::vector<int32_t> values;
        SymbolCounts counts;
        for (int i = 0; i < 300; ++i) {
            const auto value = static_cast<int32_t>(random() % static_cast<uint32_t>(alphabet * alphabet));
            values.push_back(value);
            countValue(counts, value);
        }
        const HuffmanCode code = HuffmanCode::fromCounts(counts, static_cast<uint32_t>(trial));
        BitWriter out;
        code.writeDescription(out);
        writeKeepPreviousTree(out); // the decoder keeps the tree just read
        for (int32_t v : values)
            code.writeValue(out, v);
        out.writeBits(0, 32); // the decoder's reader loads ahead; keep the data clear of the end
        const std::vector<uint8_t> bytes = out.bytes();

        decoder::BitReader reader;
        reader.attach(bytes);
        decoder::HuffmanTree tree{};
        ASSERT_EQ(decoder::readTree(reader, tree), decoder::TreeResult::kTreeRead);
        ASSERT_EQ(decoder::readTree(reader, tree), decoder::TreeResult::kTreeKept);
        for (int32_t v : values)
            ASSERT_EQ(decoder::decodeSymbol(reader, tree, true), v) << trial;
        EXPECT_EQ(reader.consumedBits(), out.bitPosition() - 32);
    }
}

// Amplitude of a level class under the neutral equalizer.
int32_t gainOf(int levelClass)
{
    return decoder::kGainMantissa[static_cast<size_t>(levelClass % 4)] << (2 * (levelClass / 4));
}

// The rows an L = 4 atom (phase in eighths of a turn) adds to: +value at bin h and -value at
// bin h + 1, the sine of the phase in the real plane and its cosine in the imaginary one.
using Spectrum = std::map<std::tuple<int, int, int>, int32_t>; // plane, row, bin
void addAtom(Spectrum& spectrum, const Atom& atom)
{
    const int32_t m = gainOf(atom.levelClass);
    const int phi = 64 * atom.phase;
    const auto sn = static_cast<int32_t>((int64_t{m} * decoder::kSineTable[static_cast<size_t>(phi)]) >> 12);
    const auto cs = static_cast<int32_t>((int64_t{m} * decoder::kSineTable[static_cast<size_t>((phi + 128) % 512)]) >> 12);
    spectrum[{0, atom.group, atom.position}] += sn;
    spectrum[{0, atom.group, atom.position + 1}] -= sn;
    spectrum[{1, atom.group, atom.position}] += cs;
    spectrum[{1, atom.group, atom.position + 1}] -= cs;
}

// A stereo frame at stream order 2 with shaped envelopes (noise in the even rows), L = 4 atoms
// in odd rows from 17 on (rows nothing else writes), and atoms at the other resolutions in bin
// 0 or the top bin, which the decoder reads and drops.
FrameContent frameWithAtoms(const StreamFormat& format, std::mt19937& random, std::vector<Spectrum>& expected)
{
    FrameContent content = silentFrame(format);
    expected.assign(content.channels.size(), {});
    for (size_t c = 0; c < content.channels.size(); ++c) {
        ChannelFrame& channel = content.channels[c];
        for (EnvelopeSteps& steps : channel.bands) {
            int value = static_cast<int>(random() % 25);
            for (auto& step : steps) {
                if (random() % 10 == 0)
                    value = std::clamp(value + static_cast<int>(random() % 7) - 3, 0, 28);
                step = static_cast<uint8_t>(value);
            }
        }
        for (int group = 17; group < 128; group += 2 + 2 * static_cast<int>(random() % 4)) {
            const Atom atom{group, 1 + static_cast<int>(random() % 254), static_cast<int>(random() % 30),
                            static_cast<int>(random() % 8)};
            channel.atoms[4].push_back(atom);
            addAtom(expected[c], atom);
        }
        for (int l = 0; l < 4; ++l) {
            const AtomGrid grid{l, format.streamRateShift};
            const int below = 1 << (4 - l); // positions per bin
            for (int group = 0; group < grid.groupCount(); group += 3) {
                const bool top = random() % 2 == 0;
                const int position = top ? 255 * below + static_cast<int>(random() % (below - 1))
                                         : 1 + static_cast<int>(random() % (below - 1));
                channel.atoms[static_cast<size_t>(l)].push_back({group, position, static_cast<int>(random() % 40),
                                                                  static_cast<int>(random() % 8)});
            }
        }
    }
    return content;
}

void expectOddRows(const DecoderState& decoder, const std::vector<Spectrum>& expected, int frame)
{
    for (int c = 0; c < static_cast<int>(expected.size()); ++c)
        for (int plane = 0; plane < 2; ++plane)
            for (int row = 17; row < 128; row += 2) {
                const auto values = decoder.spectrumRow(plane ? DecoderState::Plane::kIm : DecoderState::Plane::kRe, c, row);
                ASSERT_EQ(values.size(), 256u);
                for (int bin = 0; bin < 256; ++bin) {
                    const auto it = expected[static_cast<size_t>(c)].find({plane, row, bin});
                    const int32_t want = it == expected[static_cast<size_t>(c)].end() ? 0 : it->second;
                    ASSERT_EQ(values[static_cast<size_t>(bin)], want)
                        << "frame " << frame << " channel " << c << " plane " << plane << " row " << row << " bin " << bin;
                }
            }
}

struct WrittenStream {
    std::vector<uint8_t> bytes;
    std::vector<std::vector<Spectrum>> expected; // per frame, per channel
};

WrittenStream writeStream(const StreamFormat& format, int frames, StreamWriterOptions options, uint32_t seed)
{
    std::mt19937 random(seed);
    StreamWriter writer(format, options);
    WrittenStream stream;
    for (int i = 0; i < frames; ++i) {
        const int junk = static_cast<int>(random() % 24);
        writer.writeJunk(random() & ((1u << junk) - 1), junk);
        stream.expected.emplace_back();
        writer.writeFrame(frameWithAtoms(format, random, stream.expected.back()));
    }
    EXPECT_TRUE(writer.falseSyncs().empty());
    stream.bytes = writer.bytes();
    return stream;
}

constexpr StreamFormat kStereo{2, 2, 2};

int setUp(DecoderState& decoder, const WrittenStream& stream, int frames)
{
    NoiseSeed seed;
    int32_t rateShift = 2;
    return decoder.decoderSetUp(stream.bytes, frames << 15, kStereo.streamRateShift, rateShift, kStereo.channels,
                                false, kStereo.bandLayout, seed);
}

TEST(DecoderRoundTrip, FramesBetweenJunkDecodeToTheirAtoms)
{
    constexpr int kFrames = 6;
    for (const TreeReuse reuse : {TreeReuse::unusedOnly, TreeReuse::whenCheaper}) {
        const WrittenStream stream = writeStream(kStereo, kFrames, {reuse, true}, 40);
        DecoderState decoder;
        ASSERT_EQ(setUp(decoder, stream, kFrames), kSetUpOk);
        for (int frame = 0; frame < kFrames; ++frame) {
            ASSERT_NE(decoder.decodeFrame(), nullptr);
            // Only the last frame reaches the last word.
            EXPECT_EQ(decoder.reader().endOfData(), frame == kFrames - 1) << frame;
            expectOddRows(decoder, stream.expected[static_cast<size_t>(frame)], frame);
        }
        EXPECT_EQ(decoder.readerFrame(), kFrames);
        EXPECT_EQ(decoder.nextFrame(), kFrames);
    }
}

TEST(DecoderRoundTrip, EveryFrameDecodesOnItsOwnAfterASeek)
{
    constexpr int kFrames = 5;
    const WrittenStream stream = writeStream(kStereo, kFrames, {}, 41);
    DecoderState decoder;
    ASSERT_EQ(setUp(decoder, stream, kFrames), kSetUpOk);
    for (const int frame : {3, 1, 4, 0, 2, 3}) {
        decoder.decoderSeek(frame);
        decoder.decodeFrame();
        expectOddRows(decoder, stream.expected[static_cast<size_t>(frame)], frame);
    }
}

TEST(DecoderRoundTrip, SeekingForwardPassesFramesThatHidASync)
{
    // Each frame's atom list spells the sync out unless the writer steers clear of it; the
    // forward seek searches through the frames' data and must stop only at real frames.
    const StreamFormat format{2, 1, 4};
    constexpr int kFrames = 4;
    StreamWriter writer(format);
    std::vector<Spectrum> expected(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const FrameContent content = testing::frameHidingASync(17 + 2 * i);
        for (const Atom& atom : content.channels[0].atoms[4])
            if (atom.group > 0)
                addAtom(expected[static_cast<size_t>(i)], atom);
        writer.writeFrame(content);
    }
    ASSERT_TRUE(writer.falseSyncs().empty());
    const std::vector<uint8_t> bytes = writer.bytes();

    for (const int frame : {3, 2, 1}) {
        DecoderState decoder;
        NoiseSeed seed;
        int32_t rateShift = 2;
        ASSERT_EQ(decoder.decoderSetUp(bytes, kFrames << 15, 2, rateShift, 1, false, 4, seed), kSetUpOk);
        decoder.decoderSeek(frame);
        decoder.decodeFrame();
        expectOddRows(decoder, {expected[static_cast<size_t>(frame)]}, frame);
    }
}

} // namespace
} // namespace zarrow::pack
