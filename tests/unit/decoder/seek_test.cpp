// Seeking: the frame asked for is the frame decoded, forwards and backwards, from the start,
// the middle and the end of the data; and set-ups of one decoder object one after another.

#include <gtest/gtest.h>

#include <random>

#include "core/decoder/decoder_state.hpp"
#include "pack/stream/stream_writer.hpp"
#include "tests/unit/decoder/decoder_fixtures.hpp"

namespace zarrow {
namespace {

using test::StreamBytes;
using Plane = DecoderState::Plane;

constexpr int kFrames = 12;
constexpr int kFirstBin = 10;

// Frame f carries noise in every band, atoms of L = 0..3 that stay clear of row 1 (in this
// frame and the next), and one marker atom: L = 4, row 1, bin 10 + f, class 0, phase 2 (+304 at
// the bin in the re plane). Junk bits lie before and between the frames.
pack::StreamWriter markedStream(const pack::StreamFormat& format, int frames, int leadingJunk)
{
    pack::StreamWriter writer(format);
    std::mt19937 random(3);
    if (leadingJunk > 0)
        writer.writeJunk(random() & ((1u << leadingJunk) - 1), leadingJunk);
    for (int f = 0; f < frames; ++f) {
        pack::FrameContent content = pack::silentFrame(format);
        for (pack::ChannelFrame& channel : content.channels) {
            for (pack::EnvelopeSteps& steps : channel.bands)
                for (size_t k = 0; k < steps.size(); ++k)
                    steps[k] = static_cast<uint8_t>(1 + (random() % 3 + k / 8) % 20);
            for (int l = 0; l < 4; ++l)
                for (int i = 0; i < 6; ++i) {
                    const pack::AtomGrid grid{l, format.streamRateShift};
                    channel.atoms[size_t(l)].push_back({i + 1, 1 + int(random() % (grid.positionsPerGroup() - 2)),
                                                        int(random() % 30), int(random() % 8)});
                }
        }
        content.channels[0].atoms[4].push_back({1, kFirstBin + f, 0, 2});
        writer.writeFrame(content);
        writer.writeJunk(random() % 32, 5 + f % 3);
    }
    writer.writeJunk(0, 16);
    EXPECT_TRUE(writer.falseSyncs().empty());
    return writer;
}

// The frame whose marker the last decode left in row 1, or -1 for none.
int decodedFrame(const DecoderState& decoder)
{
    const auto re = decoder.spectrumRow(Plane::kRe, 0, 1);
    int found = -1;
    for (int f = 0; f < kFrames + 4; ++f)
        if (re[size_t(kFirstBin + f)] == 304 && re[size_t(kFirstBin + f + 1)] == -304)
            found = f;
    return found;
}

class DecoderSeek : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(test::setUpDecoder(decoder, stream, shape, 1), kSetUpOk); }

    int decodeAt(int frame)
    {
        decoder.decoderSeek(frame);
        decoder.decodeFrame();
        return decodedFrame(decoder);
    }
    int decodeNext()
    {
        decoder.decodeFrame();
        return decodedFrame(decoder);
    }

    const test::StreamShape shape{1, 1, 2, kFrames};
    const StreamBytes stream{markedStream({1, 1, 2}, kFrames, 11).bytes()};
    DecoderState decoder;
};

TEST_F(DecoderSeek, FramesFollowOneAnother)
{
    for (int f = 0; f < kFrames; ++f)
        EXPECT_EQ(decodeNext(), f);
    EXPECT_EQ(decodeNext(), -1); // past the end: no data, only what the last frame carried
    EXPECT_EQ(decoder.nextFrame(), kFrames + 1);
}

TEST_F(DecoderSeek, ForwardRightAfterSetUp)
{
    EXPECT_EQ(decodeAt(5), 5);
    EXPECT_EQ(decodeNext(), 6);
}

TEST_F(DecoderSeek, BackOneFrameFromTheMiddle)
{
    for (int f = 0; f <= 10; ++f)
        decodeNext();
    ASSERT_EQ(decoder.readerFrame(), 11);
    EXPECT_EQ(decodeAt(9), 9);
    EXPECT_EQ(decodeNext(), 10);
}

// After the last frame, and after frames past it, every backward seek decodes the frame asked
// for, also the last frame itself.
TEST_F(DecoderSeek, BackwardsFromTheEndOfTheData)
{
    for (int extra : {0, 1, 3}) {
        for (int target = kFrames - 1; target >= 0; --target) {
            SCOPED_TRACE(testing::Message() << extra << " frames past the end, seek to " << target);
            decoder.decoderSeek(0);
            for (int f = 0; f < kFrames + extra; ++f)
                decodeNext();
            EXPECT_EQ(decodeAt(target), target);
        }
    }
    for (int f = 0; f < kFrames; ++f)
        decodeNext();
    EXPECT_EQ(decodeAt(9), 9);
    EXPECT_EQ(decodeAt(kFrames - 1), kFrames - 1);
    EXPECT_EQ(decodeAt(kFrames - 2), kFrames - 2);
}

TEST_F(DecoderSeek, AnyOrderOfSeeks)
{
    std::mt19937 random(8);
    for (int i = 0; i < 60; ++i) {
        const int target = int(random() % (kFrames + 1));
        const int decoded = random() % 3 == 0 && decoder.nextFrame() < kFrames ? decodeNext() : decodeAt(target);
        if (decoder.nextFrame() - 1 < kFrames)
            ASSERT_EQ(decoded, decoder.nextFrame() - 1) << "step " << i;
        else
            ASSERT_EQ(decoded, -1) << "step " << i;
    }
}

// A set-up clears the end-of-data flag that the run before it left: a stream whose first sync
// lies past bit 0 still decodes from that sync.
TEST(DecoderSetUps, EndOfDataDoesNotOutliveASetUp)
{
    const pack::StreamFormat format{1, 1, 2};
    const test::StreamShape shape{1, 1, 2, 3};
    const StreamBytes first(markedStream(format, 3, 0).bytes());
    const StreamBytes second(markedStream(format, 3, 9).bytes());
    DecoderState decoder;
    ASSERT_EQ(test::setUpDecoder(decoder, first, shape, 1), kSetUpOk);
    for (int f = 0; f < 5; ++f)
        decoder.decodeFrame();
    ASSERT_TRUE(decoder.reader().endOfData());
    ASSERT_EQ(test::setUpDecoder(decoder, second, shape, 1), kSetUpOk);
    decoder.decodeFrame();
    EXPECT_EQ(decodedFrame(decoder), 0);
    decoder.decodeFrame();
    EXPECT_EQ(decodedFrame(decoder), 1);
}

// A set-up keeps the decoder's trees: a stream whose first frame keeps every tree decodes with
// the trees of the stream before it. A fresh decoder holds one-leaf trees of symbol 0.
TEST(DecoderSetUps, TreesCarryOverToTheNextStream)
{
    const test::StreamShape shape{2, 1, 4, 1};
    test::HandFrame frame;
    for (int band = 0; band < 4; ++band) {
        frame.symbol(test::TreeSlot::envValue, 2 * band + 1);
        frame.value(test::TreeSlot::envRun, 62);
        frame.symbol(test::TreeSlot::envValue, 0);
    }
    for (int l = 0; l < 5; ++l) {
        frame.beginAtomList(2, l);
        if (l == 4)
            frame.atom(254 + kFirstBin - 1, 0, 2);
        frame.endAtomList();
    }
    pack::BitWriter withTrees, keepingTrees;
    frame.write(withTrees);
    withTrees.writeBits(0, 32);
    frame.write(keepingTrees, true);
    keepingTrees.writeBits(0, 32);
    const StreamBytes first(withTrees), second(keepingTrees);

    DecoderState decoder;
    ASSERT_EQ(test::setUpDecoder(decoder, first, shape, 2), kSetUpOk);
    decoder.decodeFrame();
    ASSERT_EQ(decodedFrame(decoder), 0);
    ASSERT_EQ(test::setUpDecoder(decoder, second, shape, 2), kSetUpOk);
    decoder.decodeFrame();
    EXPECT_EQ(decodedFrame(decoder), 0);
    for (int band = 0; band < 4; ++band)
        EXPECT_EQ(decoder.envelopeLevels(0, 40)[size_t(band)], band + 1);

    DecoderState fresh;
    ASSERT_EQ(test::setUpDecoder(fresh, second, shape, 2), kSetUpOk);
    fresh.decodeFrame();
    EXPECT_EQ(decodedFrame(fresh), -1);
    for (int band = 0; band < 4; ++band)
        EXPECT_EQ(fresh.envelopeLevels(0, 40)[size_t(band)], 0);
}

} // namespace
} // namespace zarrow
