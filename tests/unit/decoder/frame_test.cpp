// Frame decoding from frames written symbol by symbol: envelopes, atoms, carried rows, the
// output ring and the end of the data.

#include <gtest/gtest.h>

#include <vector>

#include "core/decoder/decoder_state.hpp"
#include "core/decoder/synthesis.hpp"
#include "tests/unit/decoder/decoder_fixtures.hpp"

namespace zarrow {
namespace {

using test::HandFrame;
using test::StreamBytes;
using test::StreamShape;
using test::TreeSlot;
using Plane = DecoderState::Plane;

constexpr StreamShape kMonoLayout4{2, 1, 4, 1}; // order 2, one channel, 4 bands

std::vector<int32_t> row(const DecoderState& decoder, Plane plane, int channel, int index)
{
    const auto values = decoder.spectrumRow(plane, channel, index);
    return {values.begin(), values.end()};
}

using Bands = std::array<uint8_t, 11>;
constexpr Bands kNeutral{26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26};

// Decodes the first frame of `bits` with a fresh set-up.
void decodeOne(DecoderState& decoder, const pack::BitWriter& bits, const StreamShape& shape, int32_t rateShift,
               bool mono = false, const Bands& bands = kNeutral)
{
    const StreamBytes stream(bits);
    ASSERT_EQ(test::setUpDecoder(decoder, stream, shape, rateShift, mono), kSetUpOk);
    decoder.updateEqualizer(bands);
    ASSERT_NE(decoder.decodeFrame(), nullptr);
}

using AtomList = std::vector<std::array<int32_t, 3>>; // gap, level class, phase

// A frame with silent bands and these atom lists of resolution L, one per stream channel.
HandFrame atomFrame(const StreamShape& shape, int resolution, const std::vector<AtomList>& channels)
{
    HandFrame frame;
    frame.silentBands(shape.channels * decoder::kBandCount[shape.bandLayout]);
    for (int l = 0; l < 5; ++l)
        for (int c = 0; c < shape.channels; ++c) {
            frame.beginAtomList(shape.streamRateShift, l);
            if (l == resolution && c < int(channels.size()))
                for (const auto& [gap, levelClass, phase] : channels[size_t(c)])
                    frame.atom(gap, levelClass, static_cast<uint32_t>(phase));
            frame.endAtomList();
        }
    return frame;
}

pack::BitWriter streamOf(std::initializer_list<HandFrame> frames)
{
    pack::BitWriter out;
    for (const HandFrame& frame : frames)
        frame.write(out);
    out.writeBits(0, 32);
    return out;
}

pack::BitWriter frameWithFinestAtoms(const StreamShape& shape, const AtomList& atoms)
{
    return streamOf({atomFrame(shape, 4, {atoms})});
}

// The bins of a row that hold anything, in either plane.
std::vector<int> usedBins(const DecoderState& decoder, int channel, int index)
{
    std::vector<int> found;
    const auto re = row(decoder, Plane::kRe, channel, index), im = row(decoder, Plane::kIm, channel, index);
    for (size_t k = 0; k < re.size(); ++k)
        if (re[k] != 0 || im[k] != 0)
            found.push_back(int(k));
    return found;
}

TEST(FrameDecoding, EnvelopeTracksInterpolateTowardZero)
{
    HandFrame frame;
    // Band 0: start symbol 3 (+2), one run of 63 (value 62) without change: all 2.
    frame.symbol(TreeSlot::envValue, 3);
    frame.value(TreeSlot::envRun, 62);
    frame.symbol(TreeSlot::envValue, 0);
    // Band 1: from 2, run 3 with change symbol 5 (+3): 3, 4, 5; the same run with symbol 6
    // (-3): 4, 3, 2; then 57 steps of 2.
    frame.symbol(TreeSlot::envValue, 3);
    frame.value(TreeSlot::envRun, 2);
    frame.symbol(TreeSlot::envValue, 5);
    frame.value(TreeSlot::envRun, 2);
    frame.symbol(TreeSlot::envValue, 6);
    frame.value(TreeSlot::envRun, 56);
    frame.symbol(TreeSlot::envValue, 0);
    // Band 2: from 3, run 2 with symbol 6 (-3): 2 (3 - 1.5 truncated toward zero), then 0.
    frame.symbol(TreeSlot::envValue, 5);
    frame.value(TreeSlot::envRun, 1);
    frame.symbol(TreeSlot::envValue, 6);
    frame.value(TreeSlot::envRun, 60);
    frame.symbol(TreeSlot::envValue, 0);
    // Band 3: from -1 (stored as its low 8 bits), run 10 to +1; then a run of 100 to +5 that
    // passes step 63: it is cut there and the band ends.
    frame.symbol(TreeSlot::envValue, 2);
    frame.value(TreeSlot::envRun, 9);
    frame.symbol(TreeSlot::envValue, 3);
    frame.value(TreeSlot::envRun, 99);
    frame.symbol(TreeSlot::envValue, 7);
    // The atom lists still start in the right place: one atom at row 1, bin 21.
    for (int l = 0; l < 5; ++l) {
        frame.beginAtomList(2, l);
        if (l == 4)
            frame.atom(254 + 20, 0, 2);
        frame.endAtomList();
    }
    pack::BitWriter out;
    frame.write(out);
    out.writeBits(0, 32);

    DecoderState decoder;
    decodeOne(decoder, out, kMonoLayout4, 2);
    std::vector<std::array<int, 4>> expected(64);
    const int band1[] = {2, 3, 4, 5, 4, 3, 2};
    for (int step = 0; step < 64; ++step) {
        expected[step][0] = 2;
        expected[step][1] = step < 7 ? band1[step] : 2;
        expected[step][2] = step == 0 ? 3 : step == 1 ? 2 : 0;
        const int k = step - 10;
        expected[step][3] = step == 0 ? 255 : step <= 10 ? (-1 + (step * 2) / 10) & 255 : 1 + (k * 4) / 100;
    }
    for (int step = 0; step < 64; ++step) {
        const auto levels = decoder.envelopeLevels(0, step);
        ASSERT_EQ(levels.size(), 4u);
        for (int band = 0; band < 4; ++band)
            EXPECT_EQ(levels[band], expected[step][band]) << "step " << step << " band " << band;
    }
    EXPECT_EQ(row(decoder, Plane::kRe, 0, 1)[21], 304);
    EXPECT_EQ(row(decoder, Plane::kRe, 0, 1)[22], -304);
}

// At L = 4 an atom is one row of opposite values at bins h and h + 1 with the coded phase in
// eighths of a turn: the sine goes to the re plane, the cosine to the im plane, both floored.
TEST(FrameDecoding, FinestAtomsCarryTheirPhase)
{
    struct Case {
        int phase;
        int32_t re, im;
    };
    const Case cases[] = {{0, 0, 304}, {1, 214, 214}, {2, 304, 0}, {4, 0, -304}, {5, -215, -215}, {6, -304, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        DecoderState decoder;
        decodeOne(decoder, frameWithFinestAtoms(kMonoLayout4, {{254 + 39, 0, c.phase}}), kMonoLayout4, 2);
        const auto re = row(decoder, Plane::kRe, 0, 1), im = row(decoder, Plane::kIm, 0, 1);
        EXPECT_EQ(re[40], c.re);
        EXPECT_EQ(re[41], -c.re);
        EXPECT_EQ(im[40], c.im);
        EXPECT_EQ(im[41], -c.im);
    }
}

// With order 2 (F = 256) a first gap of 254 lands on F - 1, which is position 1 of row 1; a
// gap of 253 on position 254 of row 0: bin 254, whose partner 255 is the last bin.
TEST(FrameDecoding, PositionPastAGroupIsTheNextGroupsFirst)
{
    DecoderState decoder;
    decodeOne(decoder, frameWithFinestAtoms(kMonoLayout4, {{254, 0, 2}}), kMonoLayout4, 2);
    EXPECT_EQ(row(decoder, Plane::kRe, 0, 1)[1], 304);
    EXPECT_EQ(row(decoder, Plane::kRe, 0, 1)[2], -304);
    EXPECT_EQ(row(decoder, Plane::kRe, 0, 0)[254], 0);

    // Class 2 at equalizer entry 254 >> 2 = 63, which is 51 in the neutral table: level 1.
    decodeOne(decoder, frameWithFinestAtoms(kMonoLayout4, {{253, 2, 2}}), kMonoLayout4, 2);
    EXPECT_EQ(row(decoder, Plane::kRe, 0, 0)[254], 430);
    EXPECT_EQ(row(decoder, Plane::kRe, 0, 0)[255], -430);
    EXPECT_EQ(row(decoder, Plane::kRe, 0, 1)[1], 0);
}

// Atoms in bin 0, or whose partner bin lies above the output's last bin, add nothing, but
// their class and phase are read all the same, so the atoms after them decode in place.
TEST(FrameDecoding, AtomsOutsideTheOutputBinsAreReadAndDropped)
{
    // L = 0: position 6 lies in bin 0; position 107 in bin 6. The atom spans rows 0..30.
    DecoderState decoder;
    decodeOne(decoder, streamOf({atomFrame(kMonoLayout4, 0, {{{5, 3, 7}, {100, 0, 2}}})}), kMonoLayout4, 2);
    for (int r = 0; r < 31; ++r) {
        const auto bins = usedBins(decoder, 0, r);
        EXPECT_TRUE(bins.empty() || bins == (std::vector<int>{6, 7})) << r;
    }
    EXPECT_EQ(usedBins(decoder, 0, 15), (std::vector<int>{6, 7}));

    // L = 4, row 1: bins 62 (class 4), 63 (class 5), 100 (class 6); then bin 5 of row 2.
    const auto bits = frameWithFinestAtoms(kMonoLayout4, {{254 + 61, 4, 2}, {0, 5, 2}, {36, 6, 2}, {158, 0, 2}});
    Bands bands = kNeutral;
    bands[10] = 29; // the ninth point: entries 59..63 up by 1, 1, 2, 2, 3
    decodeOne(decoder, bits, kMonoLayout4, 2, false, bands);
    EXPECT_EQ(usedBins(decoder, 0, 1), (std::vector<int>{62, 63, 64, 100, 101}));
    EXPECT_EQ(row(decoder, Plane::kRe, 0, 1)[62], 860); // entry 62 >> 2 = 15 holds 51: level 3
    EXPECT_EQ(usedBins(decoder, 0, 2), (std::vector<int>{5, 6}));

    decodeOne(decoder, bits, kMonoLayout4, 0, false, bands); // 64 bins: last bin 63
    EXPECT_EQ(usedBins(decoder, 0, 1), (std::vector<int>{62, 63}));
    EXPECT_EQ(row(decoder, Plane::kRe, 0, 1)[62], 608 << 2); // entry 62 holds 52 + 2: level 6
    EXPECT_EQ(row(decoder, Plane::kRe, 0, 1)[63], -(608 << 2));
    EXPECT_EQ(usedBins(decoder, 0, 2), (std::vector<int>{5, 6}));
}

// A stereo stream folded to mono adds both channels' atoms into channel 0 with channel 0's
// offsets; decoded in stereo each channel keeps its own atoms, offsets and output elements.
TEST(FrameDecoding, MonoFoldAddsBothChannelsAtoms)
{
    const StreamShape stereo{2, 2, 4, 1};
    const auto bits = streamOf({atomFrame(stereo, 4, {{{254 + 9, 0, 2}}, {{254 + 19, 0, 2}}})});
    Bands bands = kNeutral;
    bands[1] = 29; // channel 1 level up by 3

    DecoderState decoder;
    decodeOne(decoder, bits, stereo, 2, true, bands);
    ASSERT_EQ(decoder.outputChannels, 1);
    EXPECT_EQ(usedBins(decoder, 0, 1), (std::vector<int>{10, 11, 20, 21}));
    EXPECT_EQ(row(decoder, Plane::kRe, 0, 1)[20], 304); // entry 5 of channel 0: 51, level 0

    decodeOne(decoder, bits, stereo, 2, false, bands);
    ASSERT_EQ(decoder.outputChannels, 2);
    EXPECT_EQ(usedBins(decoder, 0, 1), (std::vector<int>{10, 11}));
    EXPECT_EQ(usedBins(decoder, 1, 1), (std::vector<int>{20, 21}));
    EXPECT_EQ(row(decoder, Plane::kRe, 1, 1)[20], 608); // entry 5 of channel 1: 51 + 3, level 2
}

TEST(FrameDecoding, StereoChannelsTakeAlternateSamples)
{
    const StreamShape stereo{1, 2, 2, 1};
    const StreamBytes stream(streamOf({atomFrame(stereo, 2, {{}, {{300, 20, 3}, {70, 10, 6}}})}));
    DecoderState decoder;
    ASSERT_EQ(test::setUpDecoder(decoder, stream, stereo, 1), kSetUpOk);
    const int32_t* block = decoder.decodeFrame();
    ASSERT_NE(block, nullptr);
    int loud = 0;
    for (int i = 0; i < decoder.frameLength; ++i) {
        ASSERT_EQ(block[2 * i], 0) << i;
        loud += block[2 * i + 1] != 0;
    }
    EXPECT_GT(loud, 100);
}

// Rows 128..143 of a frame become rows 0..15 of the next; a frame without data (past the end)
// keeps the noise of the even rows from 16 on and clears the odd rows.
TEST(FrameDecoding, CarriedRowsAndTheEndOfTheData)
{
    HandFrame frame;
    frame.silentBand();
    frame.symbol(TreeSlot::envValue, 19); // band 1 at level 9 over the whole frame
    frame.value(TreeSlot::envRun, 62);
    frame.symbol(TreeSlot::envValue, 0);
    frame.silentBands(2);
    for (int l = 0; l < 5; ++l) {
        frame.beginAtomList(2, l);
        if (l == 0)
            frame.atom(7 * 4094 + 500, 10, 5); // last group: rows 112..142
        frame.endAtomList();
    }
    const StreamBytes stream(streamOf({frame}));
    DecoderState decoder;
    ASSERT_EQ(test::setUpDecoder(decoder, stream, kMonoLayout4, 2), kSetUpOk);
    ASSERT_NE(decoder.decodeFrame(), nullptr);
    std::vector<std::vector<int32_t>> before[2];
    for (int p = 0; p < 2; ++p)
        for (int r = 0; r < DecoderState::kRowCount; ++r)
            before[p].push_back(row(decoder, p ? Plane::kIm : Plane::kRe, 0, r));
    EXPECT_FALSE(usedBins(decoder, 0, 142).empty());
    EXPECT_FALSE(usedBins(decoder, 0, 40).empty()); // noise

    ASSERT_NE(decoder.decodeFrame(), nullptr);
    EXPECT_EQ(decoder.nextFrame(), 2);
    EXPECT_EQ(decoder.readerFrame(), 1); // the reader stands at the end, after the one sync
    const std::vector<int32_t> zeros(256, 0);
    for (int p = 0; p < 2; ++p) {
        const Plane plane = p ? Plane::kIm : Plane::kRe;
        for (int r = 0; r < DecoderState::kRowCount; ++r) {
            SCOPED_TRACE(testing::Message() << "plane " << p << " row " << r);
            if (r < 16)
                EXPECT_EQ(row(decoder, plane, 0, r), before[p][size_t(r + 128)]);
            else if (r < 128 && r % 2 == 0)
                EXPECT_EQ(row(decoder, plane, 0, r), before[p][size_t(r)]);
            else
                EXPECT_EQ(row(decoder, plane, 0, r), zeros);
        }
    }
}

// The synthesis of a frame's last row reaches one row into the next block; the ring hands out
// blocks at 0, 1 and 2 frame lengths and then at 0 again, carrying that tail along.
TEST(FrameDecoding, TheLastRowsTailStartsTheNextBlock)
{
    const StreamShape shape{0, 1, 3, 5};
    std::vector<HandFrame> frames;
    pack::BitWriter bits;
    for (int f = 0; f < 5; ++f) {
        // Row 127 of 128 rows of F = 64: walk index 127 · 62 + position - 1.
        atomFrame(shape, 4, {{{127 * 62 + 3 + 7 * f, 8 + f, f}}}).write(bits);
        bits.writeBits(0, 1 + f);
    }
    bits.writeBits(0, 32);
    const StreamBytes stream(bits);
    DecoderState decoder;
    ASSERT_EQ(test::setUpDecoder(decoder, stream, shape, 0), kSetUpOk);
    const int w = decoder.binCount, length = decoder.frameLength;
    std::vector<int32_t> previousTail(size_t(w), 0);
    const int32_t* first = nullptr;
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        const int32_t* block = decoder.decodeFrame();
        if (f == 0)
            first = block;
        EXPECT_EQ(block, first + length * (f % 3));
        std::vector<int32_t> last(size_t(2 * w), 0), scratch(size_t(2 * w));
        decoder::synthesizeRow(row(decoder, Plane::kRe, 0, 127).data(), row(decoder, Plane::kIm, 0, 127).data(), w,
                               last.data(), 1, scratch.data());
        for (int n = 0; n < length; ++n) {
            const int32_t expected = n < w ? previousTail[size_t(n)] : n >= length - w ? last[size_t(n - length + w)] : 0;
            ASSERT_EQ(block[n], expected) << n;
        }
        previousTail.assign(last.begin() + w, last.end());
        EXPECT_NE(previousTail, std::vector<int32_t>(size_t(w), 0));
    }
}

} // namespace
} // namespace zarrow
