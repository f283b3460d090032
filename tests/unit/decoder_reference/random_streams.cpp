/*
 * Builds random frame content and whole random streams for decoder tests, taking every value from
 * the one Random passed in, so the order of draws fixes the stream a seed gives. randomFrame
 * starts from a silent frame and fills each channel's band envelopes and per-resolution atom
 * lists. randomStream writes the frames through a StreamWriter, with optional random junk between
 * them, and returns the bytes together with the writer's frame starts and false syncs.
 */
#include "random_streams.hpp"

#include <algorithm>
#include <set>
#include <utility>

namespace zarrow::reference {
namespace {

pack::EnvelopeSteps randomEnvelope(Random& random, int maxByte)
{
    pack::EnvelopeSteps steps{};
    // One draw of 0..4 per band picks the envelope kind.
    switch (random.uniform(0, 4)) {
    case 0: // silent
        break;
    case 1: // constant
        steps.fill(static_cast<uint8_t>(random.uniform(0, maxByte)));
        break;
    case 2: { // straight lines between random points, the way a run interpolates
        int from = random.uniform(0, maxByte);
        steps[0] = static_cast<uint8_t>(from);
        // Step 0 holds the start value, and each run fills steps s+1..s+run, ending on its target.
        // The last run is cut so it ends exactly at step 63: at s = 50 a drawn run of 30 becomes
        // 13.
        for (int s = 0; s < 63;) {
            const int run = std::min(random.uniform(1, 40), 63 - s);
            const int to = random.uniform(0, maxByte);
            for (int k = 1; k <= run; ++k)
                steps[s + k] = static_cast<uint8_t>(pack::interpolatedStep(from, to, k, run));
            from = to;
            s += run;
        }
        break;
    }
    case 3: // a random walk
        steps[0] = static_cast<uint8_t>(random.uniform(0, maxByte));
        // Each step differs from the one before by at most 2 and is clamped to 0..maxByte.
        for (int s = 1; s < 64; ++s)
            steps[s] = static_cast<uint8_t>(std::clamp(steps[s - 1] + random.uniform(-2, 2), 0, maxByte));
        break;
    default: // every step drawn on its own
        for (uint8_t& step : steps)
            step = static_cast<uint8_t>(random.uniform(0, maxByte));
        break;
    }
    return steps;
}

std::vector<pack::Atom> randomAtoms(Random& random, const pack::AtomGrid& grid, const ContentLimits& limits)
{
    std::vector<pack::Atom> atoms;
    std::set<std::pair<int, int>> taken;
    const int count = random.uniform(0, limits.maxAtomsPerList);
    // Places are drawn only from 1..positionsPerGroup - 2.
    const int lastPosition = grid.positionsPerGroup() - 2;
    for (int i = 0; i < count; ++i) {
        pack::Atom atom;
        atom.group = random.uniform(0, grid.groupCount() - 1);
        // Now and then the first or last place of a group, where the walk carries over.
        const int where = random.uniform(0, 9);
        atom.position = where == 0 ? 1 : where == 1 ? lastPosition : random.uniform(1, lastPosition);
        atom.levelClass = random.uniform(0, limits.maxLevelClass);
        atom.phase = random.uniform(0, 7);
        // A second atom on a taken (group, position) place is dropped, so a list can hold fewer
        // than count atoms. Its draws are still made, so later draws stay the same.
        if (taken.insert({atom.group, atom.position}).second)
            atoms.push_back(atom);
    }
    return atoms;
}

} // namespace

pack::FrameContent randomFrame(const pack::StreamFormat& format, Random& random, const ContentLimits& limits)
{
    pack::FrameContent content = pack::silentFrame(format);
    for (pack::ChannelFrame& channel : content.channels) {
        for (pack::EnvelopeSteps& band : channel.bands)
            band = randomEnvelope(random, limits.maxLevelByte);
        for (int L = 0; L < pack::kResolutionCount; ++L)
            channel.atoms[L] = randomAtoms(random, pack::AtomGrid{L, format.streamRateShift}, limits);
    }
    return content;
}

BuiltStream randomStream(const pack::StreamFormat& format, Random& random, const StreamRecipe& recipe)
{
    pack::StreamWriter writer(format, recipe.writer);
    auto junk = [&] {
        if (recipe.maxJunkBits == 0)
            return;
        // The junk length is drawn once and written in pieces of at most 16 bits, each taken from
        // its own draw; 37 bits go out as 16, 16 and 5.
        for (int left = random.uniform(0, recipe.maxJunkBits); left > 0;) {
            const int count = std::min(left, 16);
            writer.writeJunk(random.bits(count), count);
            left -= count;
        }
    };
    for (int i = 0; i < recipe.frames; ++i) {
        junk();
        writer.writeFrame(randomFrame(format, random, recipe.limits));
    }
    junk();
    return BuiltStream{writer.bytes(), writer.frameStarts(), writer.falseSyncs()};
}

std::vector<uint8_t> sliceBits(const pack::BitWriter& bits, int64_t from, int64_t to)
{
    pack::BitWriter slice;
    // Copies bit by bit, so from and to need not fall on byte or word boundaries.
    for (int64_t x = from; x < to; ++x)
        slice.writeBit(bits.bitAt(x));
    return slice.bytes();
}

} // namespace zarrow::reference
