#pragma once
// Writes a frame stream: frames in order, with optional junk bits before and between them.
//
// The decoder finds every frame by a bit-wise search for the sync, both when it reads on and
// when it seeks, so the stream must hold the sync pattern at frame starts only. With
// avoidFalseSyncs the writer makes sure of that for every frame: when a frame, together with
// the bits before it, would show the pattern anywhere else, it puts up to 3 padding bits in
// front of the sync and builds other codes of the same lengths until the pattern is gone.

#include <cstdint>
#include <vector>

#include "pack/stream/bit_writer.hpp"
#include "pack/stream/frame_writer.hpp"

namespace zarrow::pack {

struct StreamWriterOptions {
    TreeReuse treeReuse = TreeReuse::unusedOnly;
    bool avoidFalseSyncs = true;
};

class StreamWriter {
public:
    explicit StreamWriter(const StreamFormat& format, StreamWriterOptions options = {});

    // Raw bits before the next frame (or after the last one), written as given.
    void writeJunk(uint32_t value, int count);
    // Appends a frame; the report gives its sync position. Throws as FrameWriter::writeFrame.
    FrameReport writeFrame(const FrameContent& content, const TreeChoices& choices = {});

    const std::vector<int64_t>& frameStarts() const { return frameStarts_; }
    // Every position of the sync pattern that is not a frame start, over the stream as stored
    // (the last word zero-padded). Empty means the decoder finds exactly the frames written.
    std::vector<int64_t> falseSyncs() const;

    const BitWriter& bits() const { return bits_; }
    std::vector<uint16_t> words() const { return bits_.words(); }
    std::vector<uint8_t> bytes() const { return bits_.bytes(); }

private:
    StreamWriterOptions options_;
    FrameWriter frames_;
    BitWriter bits_;
    std::vector<int64_t> frameStarts_;
};

} // namespace zarrow::pack
