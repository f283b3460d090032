/*
 * Turns a frame's envelopes and atom lists into coded values and counts the symbols each of the
 * four trees must code. For each tree it then chooses between keeping the tree the decoder holds
 * and describing a new Huffman code. It writes the sync, the tree descriptions, the envelope
 * tracks and the atom lists, in that order. codeContent must yield tracks and lists in exactly the
 * order writeFrame emits them, since the decoder reads them back by position. held_ mirrors the
 * decoder's trees; writeFrame works on a copy and commits it only after the frame is built and
 * appended.
 */
#include "pack/stream/frame_writer.hpp"

#include <cstddef>
#include <stdexcept>

#include "pack/stream/extra_bits.hpp"

namespace zarrow::pack {

namespace {

// A frame's content turned into the values it writes, with the symbol counts per tree.
struct CodedFrame {
    std::vector<EnvelopeTrack> tracks;      // channel by channel, band by band
    std::vector<CodedAtomList> atomLists;   // resolution by resolution, channel by channel
    std::array<SymbolCounts, kTreeCount> counts;
};

SymbolCounts& countsOf(CodedFrame& frame, TreeId tree)
{
    return frame.counts[static_cast<size_t>(tree)];
}

// Each value is counted against the tree it is later written with: envelope starts and changes go
// to envValue through the signed mapping, runs minus one to envRun, level classes to level, and
// gaps to gap.
CodedFrame codeContent(const StreamFormat& format, const FrameContent& content)
{
    if (static_cast<int>(content.channels.size()) != format.channels)
        throw std::invalid_argument("frame content has the wrong number of channels");
    const int bands = bandCount(format.bandLayout);
    CodedFrame frame;
    for (const ChannelFrame& channel : content.channels) {
        if (static_cast<int>(channel.bands.size()) != bands)
            throw std::invalid_argument("frame content has the wrong number of bands");
        for (const EnvelopeSteps& steps : channel.bands) {
            EnvelopeTrack track = encodeEnvelope(steps);
            ++countsOf(frame, TreeId::envValue)[signedToSymbol(track.start)];
            for (const EnvelopeRun& run : track.runs) {
                // run - 1 maps a run of 1 to value 0. A run below 1 would make countValue throw
                // std::out_of_range.
                countValue(countsOf(frame, TreeId::envRun), run.run - 1);
                ++countsOf(frame, TreeId::envValue)[signedToSymbol(run.change)];
            }
            frame.tracks.push_back(std::move(track));
        }
    }
    // Resolution is the outer loop and channel the inner one, which matches the atom-list order
    // writeFrame emits.
    for (int l = 0; l < kResolutionCount; ++l) {
        for (const ChannelFrame& channel : content.channels) {
            CodedAtomList list =
                codeAtomList(channel.atoms[static_cast<size_t>(l)], AtomGrid{l, format.streamRateShift});
            for (const Atom& atom : list.atoms)
                ++countsOf(frame, TreeId::level)[atom.levelClass];
            for (int32_t gap : list.gaps)
                countValue(countsOf(frame, TreeId::gap), gap);
            frame.atomLists.push_back(std::move(list));
        }
    }
    return frame;
}

// A map entry with count 0 does not make a tree used.
bool anyUsed(const SymbolCounts& counts)
{
    for (const auto& entry : counts)
        if (entry.second != 0)
            return true;
    return false;
}

} // namespace

// Each channel gets the layout's band count of default envelope steps and an empty atom list for
// every resolution.
FrameContent silentFrame(const StreamFormat& format)
{
    FrameContent content;
    content.channels.resize(static_cast<size_t>(format.channels));
    for (ChannelFrame& channel : content.channels)
        channel.bands.assign(static_cast<size_t>(bandCount(format.bandLayout)), EnvelopeSteps{});
    return content;
}

FrameWriter::FrameWriter(const StreamFormat& format, TreeReuse reuse) : format_(format), reuse_(reuse)
{
    if (format.streamRateShift < 0 || format.streamRateShift > 2)
        throw std::invalid_argument("stream rate order outside 0..2");
    if (format.channels < 1 || format.channels > 2)
        throw std::invalid_argument("stream channels must be 1 or 2");
    // Called only for its throw on a band layout outside 0..4.
    bandCount(format.bandLayout);
}

FrameReport FrameWriter::writeFrame(BitWriter& out, const FrameContent& content, const TreeChoices& choices,
                                    uint32_t variant)
{
    const CodedFrame frame = codeContent(format_, content);

    // Decide every tree before anything is written.
    std::array<std::optional<HuffmanCode>, kTreeCount> held = held_;
    std::array<bool, kTreeCount> keep{};
    for (size_t t = 0; t < kTreeCount; ++t) {
        const SymbolCounts& counts = frame.counts[t];
        const bool used = anyUsed(counts);
        const std::optional<uint64_t> heldCost = held[t] ? held[t]->cost(counts) : std::nullopt;
        // An unused tree can always be kept. A used one can be kept only if a held tree exists and
        // has a code for every counted symbol, which is exactly when heldCost is set.
        const bool keepable = !used || heldCost.has_value();
        // The fresh code is built even when the tree may be kept, because automatic compares
        // against it. fromCounts throws here for more than 128 symbols.
        HuffmanCode fresh = HuffmanCode::fromCounts(counts, variant);
        switch (choices[t]) {
        case TreeChoice::keepPrevious:
            if (!keepable)
                throw std::invalid_argument("cannot keep a tree the decoder may not hold or that lacks a symbol");
            keep[t] = true;
            break;
        case TreeChoice::writeNew:
            keep[t] = false;
            break;
        case TreeChoice::automatic:
            // With whenCheaper, take a held tree costing 100 bits against a new one with a 30-bit
            // description and 80 bits of symbols. It is kept since 4 + 100 <= 110; at 107 bits it
            // would not be, since 111 > 110.
            keep[t] = !used || (reuse_ == TreeReuse::whenCheaper && heldCost &&
                                kKeepTreeBits + *heldCost <=
                                    static_cast<uint64_t>(fresh.descriptionBits()) + *fresh.cost(counts));
            break;
        }
        // A tree that is not kept becomes the fresh code, which is what the decoder holds after
        // reading its description.
        if (!keep[t])
            held[t] = std::move(fresh);
    }
    // Dereferenced without a check. A tree is written with only when it has non-zero counts, and a
    // kept used tree must already have a held code.
    const auto code = [&](TreeId tree) -> const HuffmanCode& { return *held[static_cast<size_t>(tree)]; };

    // The frame is built in its own writer and appended at the end, so a throw from writeSymbol or
    // writeValue leaves out untouched.
    BitWriter bits;
    bits.writeBits(kSyncPattern, kSyncBits);
    for (size_t t = 0; t < kTreeCount; ++t) {
        if (keep[t])
            writeKeepPreviousTree(bits);
        else
            held[t]->writeDescription(bits);
    }
    for (const EnvelopeTrack& track : frame.tracks) {
        code(TreeId::envValue).writeSymbol(bits, signedToSymbol(track.start));
        for (const EnvelopeRun& run : track.runs) {
            code(TreeId::envRun).writeValue(bits, run.run - 1);
            code(TreeId::envValue).writeSymbol(bits, signedToSymbol(run.change));
        }
    }
    for (const CodedAtomList& list : frame.atomLists) {
        for (size_t i = 0; i < list.atoms.size(); ++i) {
            // Each atom is preceded by its gap, and the list ends with one more gap; this relies
            // on gaps holding one entry more than atoms.
            code(TreeId::gap).writeValue(bits, list.gaps[i]);
            code(TreeId::level).writeSymbol(bits, list.atoms[i].levelClass);
            // The phase goes out as 3 raw bits, not through a tree.
            bits.writeBits(static_cast<uint32_t>(list.atoms[i].phase), 3);
        }
        code(TreeId::gap).writeValue(bits, list.gaps.back());
    }

    FrameReport report;
    // Positions are read from out, so they are absolute in the caller's stream. The sync is the
    // first thing the frame contributes.
    report.syncPosition = out.bitPosition();
    out.append(bits);
    report.endPosition = out.bitPosition();
    report.keptTree = keep;
    // The held trees are committed only once the frame has been appended.
    held_ = std::move(held);
    return report;
}

} // namespace zarrow::pack
