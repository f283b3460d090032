#pragma once
// Writes frames from their content: per stream channel the band envelopes and the atom lists
// of the five resolutions. A frame is: sync, the four tree descriptions (envValue, envRun,
// level, gap), the envelope tracks of every channel and band, then the atom lists for
// L = 0..4, each channel in turn.

#include <array>
#include <optional>
#include <vector>

#include "pack/stream/atom_list.hpp"
#include "pack/stream/bit_writer.hpp"
#include "pack/stream/envelope_track.hpp"
#include "pack/stream/frame_format.hpp"
#include "pack/stream/huffman_code.hpp"

namespace zarrow::pack {

struct StreamFormat {
    int streamRateShift = 2; // p: 0..2
    int channels = 1;        // 1 or 2
    int bandLayout = 0;      // 0..4
};

struct ChannelFrame {
    std::vector<EnvelopeSteps> bands;                   // one per band of the layout
    std::array<std::vector<Atom>, kResolutionCount> atoms; // per resolution L, any order
};

struct FrameContent {
    std::vector<ChannelFrame> channels; // one per stream channel
};

// A frame of the format's shape with every band silent and no atoms.
FrameContent silentFrame(const StreamFormat& format);

// Per tree: let the writer decide, keep the tree the decoder holds, or write a new one.
enum class TreeChoice { automatic, keepPrevious, writeNew };
using TreeChoices = std::array<TreeChoice, kTreeCount>;

// When `automatic` keeps a tree:
//   unusedOnly   only when the frame codes no symbol with it. Every frame then decodes on its
//                own, so seeking to any frame works.
//   whenCheaper  also when the held tree codes this frame's symbols in fewer bits than a new
//                description plus the new code. A seek to such a frame decodes it with
//                whatever tree the decoder holds, so this saves bits at the price of seeking.
enum class TreeReuse { unusedOnly, whenCheaper };

struct FrameReport {
    int64_t syncPosition = 0;
    int64_t endPosition = 0; // the bit after the last atom list
    std::array<bool, kTreeCount> keptTree{};
};

class FrameWriter {
public:
    // Throws std::invalid_argument for a format outside the ranges above.
    explicit FrameWriter(const StreamFormat& format, TreeReuse reuse = TreeReuse::unusedOnly);

    // Appends one frame. variant picks among equally long codes (see HuffmanCode::fromCounts).
    // Throws std::invalid_argument when the content does not fit the format, a tree would need
    // more than 128 symbols, or keepPrevious is asked for a tree the decoder may not hold or
    // that lacks a symbol of this frame. On a throw nothing is appended and no state changes.
    FrameReport writeFrame(BitWriter& out, const FrameContent& content, const TreeChoices& choices = {},
                           uint32_t variant = 0);

    // The tree the decoder holds after the frames written so far; nullopt before any frame
    // has written that tree (the decoder may then hold anything).
    const std::optional<HuffmanCode>& heldTree(TreeId tree) const
    {
        return held_[static_cast<size_t>(tree)];
    }
    const StreamFormat& format() const { return format_; }

private:
    StreamFormat format_;
    TreeReuse reuse_;
    std::array<std::optional<HuffmanCode>, kTreeCount> held_;
};

} // namespace zarrow::pack
