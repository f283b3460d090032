// A frame holding one single-row atom and silent bands: the row carries +m and -m in two
// neighbouring bins, so the output is m·(cos(2πhn/N) - cos(2π(h+1)n/N)) for phase 2, and the
// same with sines for phase 0, over the 2W samples of that row. Checked against the formula
// for both decoders, so that they cannot share a misreading of the transform.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "decoder_pair.hpp"
#include "random_streams.hpp"

namespace zarrow::reference {
namespace {

struct AtomCase {
    int rateOrder; // stream and output
    int bin;
    int phase; // 2: cosines, 0: sines
};

TEST(DecoderAgainstReference, SingleAtomGivesTheExpectedWaveform)
{
    const AtomCase cases[] = {{0, 1, 2}, {0, 30, 0}, {1, 77, 2}, {1, 5, 0}, {2, 254, 0}, {2, 128, 2}};
    const int group = 10;
    const int levelClass = 20;
    const double m = 304 << 10; // level 20 under the neutral table of a fresh set-up
    for (const AtomCase& c : cases) {
        const std::string context = "order " + std::to_string(c.rateOrder) + ", bin " + std::to_string(c.bin) +
                                    ", phase " + std::to_string(c.phase);
        const pack::StreamFormat format{c.rateOrder, 1, 3};
        pack::FrameContent content = pack::silentFrame(format);
        content.channels[0].atoms[4] = {{group, c.bin, levelClass, c.phase}};
        pack::StreamWriter writer(format);
        writer.writeFrame(content);
        const std::vector<uint8_t> bytes = writer.bytes();

        DecoderPair pair;
        pair.setUp(bytes, {1 << (13 + c.rateOrder), c.rateOrder, c.rateOrder, 1, false, 3});
        const int32_t* production = pair.production().decodeFrame();
        const int32_t* reference = pair.reference().decodeFrame();
        const int W = pair.reference().binCount;
        const int N = 2 * W;
        for (int t = 0; t < pair.reference().frameLength; ++t) {
            const int n = t - group * W;
            double expected = 0;
            if (n >= 0 && n < N) {
                const double a = 2 * std::numbers::pi * c.bin * n / N;
                const double b = 2 * std::numbers::pi * (c.bin + 1) * n / N;
                expected = c.phase == 2 ? m * (std::cos(a) - std::cos(b)) : m * (std::sin(a) - std::sin(b));
            }
            // The fixed-point transform rounds at every stage: allow 0.15 % of the peak
            // (the largest error seen is 0.08 %).
            ASSERT_NEAR(production[t], expected, 2 * m * 1.5e-3) << context << ", production, sample " << t;
            ASSERT_NEAR(reference[t], expected, 2 * m * 1.5e-3) << context << ", reference, sample " << t;
        }
    }
}

} // namespace
} // namespace zarrow::reference
