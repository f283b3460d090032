/*
 * Drives the production DecoderState and the ReferenceDecoder through the same calls and checks
 * them against each other with gtest assertions. setUp comes first: it copies the stream into the
 * pair so the production decoder can read it in place, sets both decoders up, and compares their
 * derived sizes and noise seed states. decodeAndCompare then decodes one frame with each decoder
 * and compares every sample plus the reader state. It stores an FNV-1a hash of the reference
 * block. The counted overload repeats this until a failure or an undefined case.
 */
#include "decoder_pair.hpp"

#include <sstream>

namespace zarrow::reference {

void DecoderPair::setUp(std::span<const uint8_t> stream, const StreamSetUp& s)
{
    production_.decoderFree(); // before its stream goes away
    stream_.assign(stream.begin(), stream.end());
    // Each decoder gets its own copy of the requested shift because set-up writes back the order
    // it actually uses; the two written-back values are compared after set-up.
    int32_t productionShift = s.rateShift;
    int32_t referenceShift = s.rateShift;
    // ASSERT_EQ in a void function returns from setUp on failure, so in that case the reference is
    // never set up.
    ASSERT_EQ(production_.decoderSetUp(stream_, s.totalSamples, s.streamRateShift, productionShift, s.channels,
                                       s.downmixToMono, s.bandLayout, *productionSeed_),
              kSetUpOk);
    reference_.setUp(stream, s.totalSamples, s.streamRateShift, referenceShift, s.channels, s.downmixToMono,
                     s.bandLayout, *referenceSeed_);
    EXPECT_EQ(productionShift, referenceShift);
    EXPECT_EQ(production_.rateShift, reference_.rateShift);
    EXPECT_EQ(production_.frameCount, reference_.frameCount);
    EXPECT_EQ(production_.frameLength, reference_.frameLength);
    EXPECT_EQ(production_.streamFrameLength, reference_.streamFrameLength);
    EXPECT_EQ(production_.binCount, reference_.binCount);
    EXPECT_EQ(production_.outputChannels, reference_.outputChannels);
    EXPECT_EQ(production_.nextFrame(), reference_.nextFrame);
    EXPECT_EQ(productionSeed_->value.load(), *referenceSeed_);
    framesDecoded_ = 0;
}

void DecoderPair::seek(int32_t frame)
{
    EXPECT_EQ(production_.decoderSeek(frame), reference_.seek(frame)) << "seek to " << frame;
}

void DecoderPair::updateEqualizer(const std::array<uint8_t, 11>& bands)
{
    production_.updateEqualizer(bands);
    reference_.updateEqualizer(bands);
}

FrameMatch DecoderPair::decodeAndCompare(const std::string& context)
{
    // Read before decoding, so a failure message names the frame that was requested rather than
    // the one after it.
    const int32_t asked = reference_.nextFrame;
    const int32_t* got = production_.decodeFrame();
    const int32_t* want = reference_.decodeFrame();
    // Counts every decodeFrame call since setUp, including calls past the end of the data.
    const int call = framesDecoded_++;
    // Once the reference meets an undefined case, neither the samples nor the checksum are
    // touched.
    if (reference_.undefinedCaseSeen)
        return FrameMatch::undefined;

    std::ostringstream where;
    where << context << ", call " << call << " (frame " << asked << ")";
    EXPECT_NE(got, nullptr) << where.str();
    // The EXPECT_NE above has already recorded a failure, so the counted overload stops on its
    // HasFailure check.
    if (got == nullptr)
        return FrameMatch::same;
    // For example, a frameLength of 8192 with 2 output channels compares 16384 elements.
    const int64_t count = int64_t{reference_.frameLength} * reference_.outputChannels;
    int64_t differing = 0;
    int64_t first = -1;
    // FNV-1a 64-bit offset basis; each reference sample is fed as its four bytes, low byte first.
    uint64_t hash = 1469598103934665603ull;
    for (int64_t i = 0; i < count; ++i) {
        if (got[i] != want[i]) {
            if (first < 0)
                first = i;
            ++differing;
        }
        const uint32_t v = static_cast<uint32_t>(want[i]);
        for (int b = 0; b < 4; ++b) {
            hash ^= (v >> (8 * b)) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    EXPECT_EQ(differing, 0) << where.str() << ": first difference at element " << first << " (production "
                            << (first >= 0 ? got[first] : 0) << ", reference " << (first >= 0 ? want[first] : 0)
                            << ")";
    EXPECT_EQ(production_.nextFrame(), reference_.nextFrame) << where.str();
    EXPECT_EQ(production_.readerFrame(), reference_.readerFrame) << where.str();
    EXPECT_EQ(production_.reader().position(), reference_.readerPosition()) << where.str();
    EXPECT_EQ(production_.reader().endOfData(), reference_.endOfData()) << where.str();
    lastChecksum_ = hash;
    return FrameMatch::same;
}

int DecoderPair::decodeAndCompare(int count, const std::string& context)
{
    for (int i = 0; i < count; ++i) {
        // HasFailure also counts failures recorded earlier in the test, so after any earlier
        // failure this returns 0 after a single call.
        if (decodeAndCompare(context) == FrameMatch::undefined || ::testing::Test::HasFailure())
            return i;
    }
    return count;
}

} // namespace zarrow::reference
