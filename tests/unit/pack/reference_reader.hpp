/*
 * Decodes the writer's bitstream on its own so that tests can compare what was written with what a
 * reader sees. readFrame checks the sync and refreshes the four trees in a fixed order. It then
 * reads every channel's band envelopes, then the atom lists resolution by resolution. Tree state
 * lives in ReferenceTrees, which the caller must pass unchanged from frame to frame so that kept
 * trees still decode. Every read goes through ReferenceReader, which throws past the end of the
 * words.
 */
#pragma once
// A small reading side for the writer's tests, written straight from the bitstream rules and
// independent of the writer: LSB-first bit reader, tree descriptions, symbols with extra
// bits, envelope interpolation and the atom position walk. Bounds are checked by throwing.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "pack/stream/frame_writer.hpp"

namespace zarrow::pack::testing {

class ReferenceReader {
public:
    // The words are 16-bit units. The position is a bit offset, so reading can start anywhere in
    // the stream.
    explicit ReferenceReader(std::vector<uint16_t> words, int64_t position = 0)
        : words_(std::move(words)), position_(position) {}

    uint32_t readBits(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++position_) {
            if (position_ >= static_cast<int64_t>(words_.size()) * 16)
                throw std::out_of_range("read past the stream");
            // Bit x is bit x % 16 of word x / 16, and the first bit read becomes bit 0 of the
            // value. For example, reading 0, 1, 0, 0 with readBits(4) gives 2.
            value |= uint32_t{(words_[static_cast<size_t>(position_ / 16)] >> (position_ % 16)) & 1u} << i;
        }
        return value;
    }
    int64_t position() const { return position_; }

private:
    std::vector<uint16_t> words_;
    int64_t position_;
};

struct ReferenceNode {
    int32_t symbol = -1; // -1: inner
    // The child fields are indices into the same vector and stay -1 on leaves.
    int child0 = -1;
    int child1 = -1;
};
// All zero nodes at start: one leaf with symbol 0.
using ReferenceTree = std::vector<ReferenceNode>;

// Before any description, a tree decodes symbol 0 without reading a bit.
inline ReferenceTree initialTree() { return {ReferenceNode{0, -1, -1}}; }

// Reads a description into tree; valueBits 0 leaves it as it is. Returns valueBits.
inline int readTreeDescription(ReferenceReader& in, ReferenceTree& tree)
{
    const int valueBits = static_cast<int>(in.readBits(4));
    if (valueBits == 0)
        return 0;
    // The tree is built apart and moved in only at the end, so a description that throws leaves
    // the held tree as it was.
    ReferenceTree read;
    // Pre-order: build recursively.
    struct Builder {
        ReferenceReader& in;
        ReferenceTree& nodes;
        int valueBits;
        int node()
        {
            // Caps the number of nodes, so a description that keeps opening inner nodes throws
            // instead of growing without end.
            if (nodes.size() >= 256)
                throw std::runtime_error("tree description with more than 256 nodes");
            const int index = static_cast<int>(nodes.size());
            nodes.push_back({});
            if (in.readBits(1) == 1) {
                nodes[static_cast<size_t>(index)].symbol = static_cast<int32_t>(in.readBits(valueBits));
                return index;
            }
            // Children are built first and linked by index afterwards. push_back in the recursion
            // can move the nodes, so a reference held across it would dangle.
            const int zero = node();
            const int one = node();
            nodes[static_cast<size_t>(index)].child0 = zero;
            nodes[static_cast<size_t>(index)].child1 = one;
            return index;
        }
    } builder{in, read, valueBits};
    builder.node();
    tree = std::move(read);
    return valueBits;
}

inline int32_t referenceBase(int symbol)
{
    int32_t base = 0;
    for (int s = 1; s <= symbol; ++s)
        base += int32_t{1} << ((s - 1) / 4);
    return base;
}

inline int32_t readSymbol(ReferenceReader& in, const ReferenceTree& tree, bool withExtraBits)
{
    int node = 0;
    // Walks down from the root, one bit per inner node, so a one-leaf tree reads nothing.
    while (tree[static_cast<size_t>(node)].symbol < 0)
        node = in.readBits(1) == 0 ? tree[static_cast<size_t>(node)].child0 : tree[static_cast<size_t>(node)].child1;
    const int32_t symbol = tree[static_cast<size_t>(node)].symbol;
    if (!withExtraBits)
        return symbol;
    // Then reads symbol / 4 raw bits and adds them to the symbol's base.
    return referenceBase(symbol) + static_cast<int32_t>(in.readBits(symbol / 4));
}

// Odd symbols give positive values and even symbols give zero or negative ones, for example 3
// gives 2 and 4 gives -2.
inline int mapSigned(int32_t symbol) { return symbol % 2 == 1 ? (symbol + 1) / 2 : -(symbol / 2); }

inline EnvelopeSteps readEnvelope(ReferenceReader& in, const ReferenceTree& valueTree, const ReferenceTree& runTree)
{
    EnvelopeSteps steps{};
    // The start value is coded with the value tree as a signed difference from 0.
    int r = mapSigned(readSymbol(in, valueTree, false));
    steps[0] = static_cast<uint8_t>(r);
    // The loop stops only when the runs land exactly on step 63, and any overshoot throws.
    for (int s = 0; s != 63;) {
        // Each pair is the run length minus one, coded with extra bits, followed by the signed
        // change.
        const int run = readSymbol(in, runTree, true) + 1;
        const int w = r + mapSigned(readSymbol(in, valueTree, false));
        if (s + run > 63)
            throw std::runtime_error("envelope runs pass step 63");
        for (int k = 1; k <= run; ++k)
            steps[static_cast<size_t>(s + k)] = static_cast<uint8_t>(r + (k * (w - r)) / run);
        r = w;
        s += run;
    }
    return steps;
}

inline std::vector<Atom> readAtomList(ReferenceReader& in, int resolution, int streamRateShift,
                                      const ReferenceTree& gapTree, const ReferenceTree& levelTree)
{
    // f is the position range of a group and groups is the group count. At shift 2 and resolution
    // 4, f = 256 and groups = 128.
    const int f = 1 << (streamRateShift + 10 - resolution);
    const int groups = 1 << (resolution + 3);
    std::vector<Atom> atoms;
    // Each list starts at position 1 of group 0, and each gap adds to the position from there.
    int pos = 1;
    int g = 0;
    for (;;) {
        pos += readSymbol(in, gapTree, true);
        // Usable positions are 1 to f - 2, and each further f - 2 carries into the next group. A
        // gap of groups * (f - 2) from the start therefore ends the list; at resolution 4 and
        // shift 2 that gap is 128 * 254 = 32512.
        while (pos >= f - 1) {
            pos -= f - 2;
            g += 1;
        }
        if (g >= groups)
            return atoms;
        Atom atom;
        atom.group = g;
        atom.position = pos;
        atom.levelClass = readSymbol(in, levelTree, false);
        atom.phase = static_cast<int>(in.readBits(3));
        atoms.push_back(atom);
        // The atom takes its own slot, so a gap of 0 means the very next position.
        pos += 1;
    }
}

// The four trees a reader holds between frames.
struct ReferenceTrees {
    std::array<ReferenceTree, kTreeCount> trees{initialTree(), initialTree(), initialTree(), initialTree()};
    // A value of 0 after a frame means that tree's description was the keep marker.
    std::array<int, kTreeCount> lastValueBits{};
};

// Reads the frame whose sync starts at the reader's position.
inline FrameContent readFrame(ReferenceReader& in, const StreamFormat& format, ReferenceTrees& state)
{
    // The sync is two 16-bit words, and the || stops reading at the first mismatch.
    if (in.readBits(16) != 0x525A || in.readBits(16) != 0x5449)
        throw std::runtime_error("no sync at the frame start");
    // Trees are read in the fixed order value, run, level, gap; each one is either replaced or
    // kept.
    for (size_t t = 0; t < kTreeCount; ++t)
        state.lastValueBits[t] = readTreeDescription(in, state.trees[t]);
    const auto& [valueTree, runTree, levelTree, gapTree] = state.trees;
    FrameContent content;
    content.channels.resize(static_cast<size_t>(format.channels));
    // Every envelope of every channel comes before any atom list.
    for (ChannelFrame& channel : content.channels)
        for (int b = 0; b < bandCount(format.bandLayout); ++b)
            channel.bands.push_back(readEnvelope(in, valueTree, runTree));
    // Atom lists go resolution by resolution, with the channels in the inner loop.
    for (int l = 0; l < kResolutionCount; ++l)
        for (ChannelFrame& channel : content.channels)
            channel.atoms[static_cast<size_t>(l)] = readAtomList(in, l, format.streamRateShift, gapTree, levelTree);
    return content;
}

} // namespace zarrow::pack::testing
