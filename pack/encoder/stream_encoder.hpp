#pragma once
// The encoder: PCM laid out as the stream's timeline in, frame stream out. Per frame and
// channel it takes the tonal part out as atoms (a matching pursuit, AtomSearch) and gives what
// is left to the noise layer as band envelopes; frames are written with Huffman trees built
// from each frame's symbol counts.

#include <cstdint>
#include <functional>
#include <vector>

#include "pack/encoder/atom_search.hpp"
#include "pack/source/stream_layout.hpp"
#include "pack/stream/frame_writer.hpp"

namespace zarrow::pack {

struct EncoderOptions {
    int bandLayout = -1; // 0..4, or -1 to choose it from the sound
    // unusedOnly keeps every frame decodable on its own (seeking works everywhere);
    // whenCheaper also keeps a previous frame's tree when that costs fewer bits.
    TreeReuse treeReuse = TreeReuse::unusedOnly;
    AtomSearchTuning tuning;
};

struct EncodedStream {
    StreamFormat format;
    int32_t sampleFrames = 0;
    std::vector<uint8_t> bytes; // the "zrst" body
    int64_t atomCount = 0;
};

// Called after each frame with the frames done and the frame count.
using EncodeProgress = std::function<void(int32_t done, int32_t total)>;
// Sees each frame's content as it is written.
using FrameObserver = std::function<void(const FrameContent&)>;

EncodedStream encodeStream(const StreamTimeline& timeline, int streamRateShift, const EncoderOptions& options,
                           const EncodeProgress& progress = {}, const FrameObserver& observer = {});

} // namespace zarrow::pack
