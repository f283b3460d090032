#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/unpack/output_format.hpp"
#include "core/unpack/sample_conversion.hpp"

namespace zarrow {
namespace {

constexpr int32_t kDelta = 3; // any encoding above 2 is delta-coded

// A decoder sample that rounds to the 16-bit value v.
int32_t fromPcm16(int32_t v) { return v * 256; }

std::vector<uint8_t> convert(const std::vector<int32_t>& samples, int32_t bytesPerSample, int32_t encoding,
                             int32_t& previous)
{
    std::vector<uint8_t> out(samples.size() * 2 + 4, 0xEE); // room to spare, to see overruns
    const int64_t n = convertSamples(samples.data(), static_cast<int64_t>(samples.size()), bytesPerSample,
                                     encoding, previous, out.data());
    EXPECT_EQ(n, static_cast<int64_t>(samples.size()));
    out.resize(samples.size() * static_cast<size_t>(storedSampleWidth(bytesPerSample, encoding)));
    return out;
}

std::vector<uint8_t> convert(const std::vector<int32_t>& samples, int32_t bytesPerSample, int32_t encoding)
{
    int32_t previous = 0;
    return convert(samples, bytesPerSample, encoding, previous);
}

TEST(SampleConversion, RoundsHalfUpAndLimitsTo16Bits)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const struct {
        int32_t sample;
        int32_t pcm;
    } cases[] = {{0, 0},           {127, 0},          {128, 1},         {-128, 0},       {-129, -1},
                 {32767 * 256, 32767}, {32768 * 256, 32767}, {-32768 * 256, -32768}, {-32769 * 256, -32768},
                 {kMax, 32767},    {kMin, -32768}};
    for (const auto& c : cases)
        EXPECT_EQ(roundToPcm16(c.sample), c.pcm) << c.sample;
}

TEST(SampleConversion, MuLawCodes)
{
    const struct {
        int32_t v;
        uint8_t code;
    } cases[] = {
        {0, 0xFF}, {-1, 0x7F}, {32767, 0x80}, {-32768, 0x02}, // the zero code is never stored
        {100, 0xF2}, {-100, 0x72}, {1000, 0xCE}, {32635, 0x80}, {-32635, 0x02}, {-32634, 0x02},
    };
    for (const auto& c : cases)
        EXPECT_EQ(muLawCode(c.v), c.code) << c.v;
    // Any width: mu-law is one byte a sample.
    EXPECT_EQ(convert({fromPcm16(0), fromPcm16(-1)}, 2, kEncodingMuLaw), (std::vector<uint8_t>{0xFF, 0x7F}));
}

TEST(SampleConversion, EightBitUnsignedAndSigned)
{
    const std::vector<int32_t> samples = {0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                                          fromPcm16(127), fromPcm16(128), fromPcm16(-129), fromPcm16(-32768)};
    // The largest sample gives 256 before the limit.
    EXPECT_EQ(convert(samples, 1, kEncodingUnsigned), (std::vector<uint8_t>{0x80, 0xFF, 0x00, 0x80, 0x81, 0x7F, 0x00}));
    EXPECT_EQ(convert(samples, 1, kEncodingSigned), (std::vector<uint8_t>{0x00, 0x7F, 0x80, 0x00, 0x01, 0xFF, 0x80}));
}

TEST(SampleConversion, SixteenBitLittleEndian)
{
    const std::vector<int32_t> samples = {fromPcm16(0), fromPcm16(-2), fromPcm16(32767), fromPcm16(-32768)};
    EXPECT_EQ(convert(samples, 2, kEncodingSigned), (std::vector<uint8_t>{0, 0, 0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80}));
    // Unsigned: the top bit flipped.
    EXPECT_EQ(convert(samples, 2, kEncodingUnsigned), (std::vector<uint8_t>{0, 0x80, 0xFE, 0x7F, 0xFF, 0xFF, 0, 0}));
    // Any width other than 1 is two bytes.
    EXPECT_EQ(convert(samples, 0, kEncodingSigned), convert(samples, 2, kEncodingSigned));
    EXPECT_EQ(convert(samples, -7, kEncodingSigned), convert(samples, 2, kEncodingSigned));
}

TEST(SampleConversion, EightBitDeltaFollowsTheRebuiltValues)
{
    int32_t previous = 0;
    // Wanted 100, then 100 again.
    EXPECT_EQ(convert({fromPcm16(100 * 256), fromPcm16(100 * 256)}, 1, kDelta, previous),
              (std::vector<uint8_t>{100, 0}));
    EXPECT_EQ(previous, 100);

    // From -128 to 127 the step of 255 cannot be stored: 127, and the predictor becomes -1.
    previous = -128;
    EXPECT_EQ(convert({fromPcm16(127 * 256)}, 1, kDelta, previous), (std::vector<uint8_t>{127}));
    EXPECT_EQ(previous, -1);

    // Downwards: from 127 to -128 stores -128 and the predictor becomes -1; the next sample
    // finishes the step.
    previous = 127;
    EXPECT_EQ(convert({fromPcm16(-128 * 256), fromPcm16(-128 * 256)}, 1, 7, previous),
              (std::vector<uint8_t>{0x80, 0x81}));
    EXPECT_EQ(previous, -128);
}

TEST(SampleConversion, SixteenBitDeltaWrapsTo16Bits)
{
    int32_t previous = 0;
    EXPECT_EQ(convert({fromPcm16(-32768), fromPcm16(32767), fromPcm16(32767)}, 2, -1, previous),
              (std::vector<uint8_t>{0x00, 0x80, 0xFF, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(previous, 32767);
}

} // namespace
} // namespace zarrow
