#include "pack/encoder/stream_encoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "pack/stream/sync_scan.hpp"
#include "pack/stream/bit_writer.hpp"
#include "round_trip.hpp"
#include "pack/reference_reader.hpp"

namespace zarrow::pack {
namespace {

std::vector<Atom> sorted(std::vector<Atom> atoms)
{
    std::sort(atoms.begin(), atoms.end(), [](const Atom& a, const Atom& b) {
        return a.group != b.group ? a.group < b.group : a.position < b.position;
    });
    return atoms;
}

// A reader written from the bitstream rules alone finds in the encoder's stream exactly the
// frames the encoder meant to write, also when frames keep earlier trees.
TEST(EncodedStream, AnIndependentReaderFindsTheFramesTheEncoderWrote)
{
    for (TreeReuse reuse : {TreeReuse::unusedOnly, TreeReuse::whenCheaper}) {
        // A chord with a click in the middle and noise at the end: atoms of several resolutions
        // and noise envelopes, in stereo.
        std::vector<int16_t> mono = testing::sines({{523.0, 5000.0}, {1900.0, 2000.0}}, 22050, 2.5);
        mono[30000] = 20000;
        for (size_t i = 40000; i < mono.size(); ++i)
            mono[i] = static_cast<int16_t>(mono[i] / 2 + static_cast<int>((i * 7919) % 2001) - 1000);
        StreamTimeline timeline;
        timeline.channels = 2;
        timeline.sampleFrames = static_cast<int32_t>(mono.size());
        for (int16_t v : mono) {
            timeline.samples.push_back(v);
            timeline.samples.push_back(static_cast<int16_t>(-v / 3));
        }
        EncoderOptions options;
        options.treeReuse = reuse;
        std::vector<FrameContent> written;
        const EncodedStream encoded =
            encodeStream(timeline, 1, options, {}, [&](const FrameContent& frame) { written.push_back(frame); });
        ASSERT_EQ(written.size(), 4u); // 55125 samples in frames of 16384
        EXPECT_GT(encoded.atomCount, 0);

        BitWriter bits;
        for (size_t i = 0; i + 1 < encoded.bytes.size(); i += 2)
            bits.writeBits(static_cast<uint32_t>(encoded.bytes[i] | encoded.bytes[i + 1] << 8), 16);
        const std::vector<int64_t> syncs = findSyncPatterns(bits, 0, bits.bitPosition());
        ASSERT_EQ(syncs.size(), written.size()) << "a false sync in the stream";

        pack::testing::ReferenceTrees trees;
        for (size_t f = 0; f < written.size(); ++f) {
            SCOPED_TRACE(::testing::Message() << "frame " << f);
            pack::testing::ReferenceReader in(bits.words(), syncs[f]);
            const FrameContent read = pack::testing::readFrame(in, encoded.format, trees);
            for (size_t c = 0; c < 2; ++c) {
                EXPECT_EQ(read.channels[c].bands, written[f].channels[c].bands);
                for (size_t l = 0; l < kResolutionCount; ++l)
                    EXPECT_EQ(sorted(read.channels[c].atoms[l]), sorted(written[f].channels[c].atoms[l])) << "L " << l;
            }
        }
    }
}

} // namespace
} // namespace zarrow::pack
