// The packer's files decode identically with the project's second, independently written
// decoder: every sample of every frame, at the stream's own rate and lower ones, in stereo
// and mixed down.

#include <gtest/gtest.h>

#include "core/container/container_header.hpp"
#include "decoder_reference/decoder_pair.hpp"
#include "round_trip.hpp"

namespace zarrow::pack {
namespace {

TEST(PackedFiles, DecodeIdenticallyWithTheReferenceDecoder)
{
    struct Case {
        int rate;
        int channels;
    };
    // Three cases cover the three rates, in stereo and mono.
    for (const Case& c : {Case{44100, 2}, Case{22050, 1}, Case{11025, 2}}) {
        std::vector<int16_t> mono = testing::sines({{330.0, 6000.0}, {2500.0, 1500.0}}, c.rate, 1.2);
        // A single loud sample halfway through the signal.
        mono[mono.size() / 2] = 25000; // a click: short atoms
        // Over the last third, each sample is halved and a deterministic offset (i * 7919) % 4001
        // - 2000 is added, which lies in -2000 to 2000.
        for (size_t i = 2 * mono.size() / 3; i < mono.size(); ++i) // noise: envelopes
            mono[i] = static_cast<int16_t>(mono[i] / 2 + static_cast<int>((i * 7919) % 4001) - 2000);
        std::vector<int16_t> samples;
        for (int16_t v : mono)
            for (int ch = 0; ch < c.channels; ++ch)
                samples.push_back(static_cast<int16_t>(ch == 0 ? v : -v / 2));
        const SourceFile source = readSourceFile(testing::pcmWav(samples, c.channels, c.rate, 16), "r.wav");
        const PackedFile packed = packSource(source, EncoderOptions{});
        StreamInfo info;
        ASSERT_EQ(parseContainerHeader(packed.bytes, info), HeaderResult::Ok);

        // Each step down in order halves the sample count: sampleFrames >> (streamRateShift -
        // order).
        for (int order = info.streamRateShift; order >= 0; --order) {
            for (bool downmix : {false, true}) {
                // A mono stream has nothing to mix down.
                if (downmix && info.channels == 1)
                    continue;
                SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.channels << " channels, order " << order
                                                  << (downmix ? ", mixed down" : ""));
                reference::DecoderPair pair;
                const reference::StreamSetUp setUp{info.sampleFrames >> (info.streamRateShift - order),
                                                   info.streamRateShift, order, info.channels, downmix, info.bandLayout};
                pair.setUp({info.streamData, static_cast<size_t>(info.streamBytes)}, setUp);
                const int frames = pair.production().frameCount;
                // All frames of the production decoder must match the reference decoder; a smaller
                // count marks the first mismatch.
                EXPECT_EQ(pair.decodeAndCompare(frames, "packed stream"), frames);
            }
        }
    }
}

} // namespace
} // namespace zarrow::pack
