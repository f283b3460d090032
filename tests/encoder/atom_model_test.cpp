/*
 * Checks that the encoder's atom model predicts what the decoder actually plays. For each case, a
 * stream holding one atom is written, decoded and scaled to 16-bit units. The model then adds the
 * same atom into a zeroed buffer, at an offset derived from the atom's group. The two signals are
 * compared sample by sample and by total energy.
 */
#include "pack/encoder/atom_model.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/decoder/decoder_state.hpp"
#include "pack/stream/stream_writer.hpp"

namespace zarrow::pack {
namespace {

// Decodes one frame holding only the given atom (channel 0, bands silent); returns the first
// two frames of output in 16-bit units.
std::vector<double> decodeSingleAtom(int shift, int resolution, const Atom& atom)
{
    // The 1 and 4 must agree with the channel count and band layout passed to decoderSetUp below,
    // or the decoder would read the frames with another layout.
    const StreamFormat format{shift, 1, 4};
    StreamWriter writer(format);
    FrameContent content = silentFrame(format);
    content.channels[0].atoms[static_cast<size_t>(resolution)].push_back(atom);
    writer.writeFrame(content);
    // A second, silent frame lets two frames be decoded, so the comparison also covers output that
    // lands after the first frame.
    writer.writeFrame(silentFrame(format));
    const std::vector<uint8_t> bytes = writer.bytes();
    DecoderState decoder;
    NoiseSeed seed;
    int32_t rateShift = shift;
    // For example, shift 0 gives 8192 samples per frame and shift 2 gives 32768.
    const int32_t frameLength = 8192 << shift;
    // The sample count covers exactly the two frames written, and rateShift equals the stream's
    // shift.
    EXPECT_EQ(decoder.decoderSetUp(bytes, 2 * frameLength, shift, rateShift, 1, false, 4, seed), kSetUpOk);
    std::vector<double> out;
    for (int f = 0; f < 2; ++f) {
        const int32_t* block = decoder.decodeFrame();
        for (int32_t i = 0; i < frameLength; ++i)
            out.push_back(block[i] / 256.0);
    }
    return out;
}

TEST(AtomModel, MatchesWhatTheDecoderPlays)
{
    struct Case {
        int shift, resolution;
        Atom atom;
    };
    // Each position is written as bin times step plus the place within the bin, with step 16, 8,
    // 4, 2, 1 for resolutions 0 to 4: 11 * 16 + 5 is bin 11, place 5.
    const Case cases[] = {
        {0, 0, {2, 11 * 16 + 5, 20, 3}}, {0, 2, {30, 40 * 4 + 1, 12, 0}}, {0, 4, {127, 62, 25, 7}},
        {1, 1, {15, 100 * 8 + 7, 18, 5}}, {2, 0, {7, 200 * 16 + 9, 22, 2}}, {2, 3, {10, 3 * 2 + 1, 30, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shift " << c.shift << " L " << c.resolution);
        const std::vector<double> decoded = decodeSingleAtom(c.shift, c.resolution, c.atom);
        const AtomModel& model = atomModel(c.shift);
        // The padding of 64 bins of samples past the decoded length leaves room for modelled
        // samples that fall after the two decoded frames.
        std::vector<float> modelled(decoded.size() + 64 * model.binCount(), 0.0f);
        // For example, group 2 at resolution 0 starts at 2 * 16 * binCount samples.
        const size_t start = static_cast<size_t>(c.atom.group * AtomModel::step(c.resolution) * model.binCount());
        model.addAtom(&modelled[start], c.resolution, c.atom.position, c.atom.phase,
                      AtomModel::levelGain(c.atom.levelClass));
        // Energy and error are summed over the decoded length only; modelled samples in the
        // padding are ignored.
        double energy = 0, error = 0;
        for (size_t i = 0; i < decoded.size(); ++i) {
            energy += decoded[i] * decoded[i];
            error += (decoded[i] - modelled[i]) * (decoded[i] - modelled[i]);
        }
        EXPECT_GT(energy, 0.0);
        // Only the decoder's integer rounding differs: far below the atom.
        EXPECT_LT(error, energy * 1e-4) << "energy " << energy << " error " << error;
        // The model's unit-gain energy, scaled by the squared level gain, must come within 1% of
        // the decoded energy.
        EXPECT_NEAR(energy, model.energy(c.resolution, c.atom.position, c.atom.phase) *
                                std::pow(AtomModel::levelGain(c.atom.levelClass), 2), energy * 0.01);
    }
}

} // namespace
} // namespace zarrow::pack
