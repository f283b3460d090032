/*
 * Encodes the source's audio at the rate shift its sample rate needs. It wraps the stream with
 * format, file, packed-raw and stream chunks into a container, then returns the file bytes
 * together with the stream's description.
 */
#include "pack/encoder/packer.hpp"

#include "pack/container/container_writer.hpp"
#include "pack/source/stream_layout.hpp"

namespace zarrow::pack {

PackedFile packSource(const SourceFile& source, const EncoderOptions& options, const EncodeProgress& progress)
{
    const int shift = streamRateShiftFor(source.sampleRate);
    const StreamTimeline timeline = layOutStream(source);
    PackedFile packed;
    packed.stream = encodeStream(timeline, shift, options, progress);
    const StreamFormat& format = packed.stream.format;
    const std::vector<Chunk> chunks = {
        fmtChunk(packed.stream.sampleFrames, static_cast<uint8_t>(shift), static_cast<uint8_t>(format.channels),
                 static_cast<uint8_t>(format.bandLayout), source.sampleRate),
        fileChunk(source.segments, source.sourceName),
        packedRawChunk(source.rawBytes),
        streamChunk(std::span<const uint8_t>(packed.stream.bytes)),
    };
    packed.bytes = writeContainer(chunks);
    // The stream bytes now live inside packed.bytes, so only the stream's format and other fields
    // are kept.
    packed.stream.bytes.clear();
    return packed;
}

} // namespace zarrow::pack
