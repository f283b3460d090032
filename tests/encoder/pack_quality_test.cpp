// The first quality bars, on steady tones and a two-tone chord: each partial comes back within
// 1.5 dB of its level and a quarter of the codec's bin of its frequency, with nothing else
// above -30 dB relative to the strongest.

#include <gtest/gtest.h>

#include "round_trip.hpp"
#include "spectrum_measure.hpp"

namespace zarrow::pack {
namespace {

struct ToneCase {
    int rate;
    std::vector<std::pair<double, double>> partials; // Hz, amplitude
};

TEST(PackQuality, TonesComeBackAtTheirLevelAndFrequency)
{
    const ToneCase cases[] = {
        {11025, {{440.0, 8000.0}}},
        {22050, {{1234.5, 3000.0}}},
        {44100, {{3000.0, 12000.0}}},
        {44100, {{440.0, 8000.0}, {554.37, 4000.0}}},
    };
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.partials.size() << " partials at "
                                        << c.partials[0].first);
        // The source is 1.5 s of summed sines, written as a 16-bit mono WAV and parsed back as a
        // source.
        const SourceFile source =
            readSourceFile(testing::pcmWav(testing::sines(c.partials, c.rate, 1.5), 1, c.rate, 16), "t.wav");
        const PackedFile packed = packSource(source, EncoderOptions{});
        // The rebuilt original is parsed the same way, so a and b hold the same channel in the
        // same units.
        const SourceFile back = readSourceFile(testing::unpackOriginal(packed.bytes), "t.wav");
        const std::vector<double> a = testing::channelOf(source, 0), b = testing::channelOf(back, 0);
        ASSERT_EQ(a.size(), b.size());

        // The FFT length scales with the rate in integer steps: 8192 at 44100 Hz, 4096 at 22050 Hz
        // and 2048 at 11025 Hz.
        const int fft = 8192 * c.rate / 44100;
        // This works out to the same width at every rate: 44100 / (2 * 256) = 22050 / (2 * 128) =
        // 11025 / (2 * 64) ≈ 86.13 Hz.
        const double codecBin = c.rate / (2.0 * (64 * c.rate / 11025));
        const auto sa = quality::averageSpectrum(a, c.rate, fft);
        const auto sb = quality::averageSpectrum(b, c.rate, fft);
        // The partials are measured on the source spectrum rather than taken from the nominal
        // list, so the comparison also absorbs the 16-bit rounding of the input.
        const auto expected = quality::strongestPartials(sa, static_cast<int>(c.partials.size()), 8 * sa.binHz());
        const auto found = quality::strongestPartials(sb, static_cast<int>(c.partials.size()), 8 * sb.binHz());
        ASSERT_EQ(found.size(), expected.size());
        for (const quality::Partial& e : expected) {
            // Each expected partial is paired with the found partial nearest in frequency, not
            // with the one at the same index.
            const quality::Partial* match = &found[0];
            for (const quality::Partial& f : found)
                if (std::abs(f.frequency - e.frequency) < std::abs(match->frequency - e.frequency))
                    match = &f;
            EXPECT_NEAR(match->levelDb, e.levelDb, 1.5) << e.frequency << " Hz";
            EXPECT_NEAR(match->frequency, e.frequency, codecBin / 4) << e.frequency << " Hz";
        }
        // expected[0] is the reference level; every other peak in the decoded spectrum must lie
        // more than 30 dB below it.
        EXPECT_LT(quality::strongestOther(sb, expected, 4 * sb.binHz()), expected[0].levelDb - 30.0);
    }
}

} // namespace
} // namespace zarrow::pack
