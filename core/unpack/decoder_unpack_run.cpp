// The unpack run driven by the decoder; kept apart so that the block loop links without it.

#include "core/decoder/decoder_state.hpp"
#include "core/unpack/unpack_run.hpp"

namespace zarrow {

namespace {

class DecoderBlocks final : public BlockSource {
public:
    explicit DecoderBlocks(DecoderState& decoder) : decoder_(decoder) {}
    const int32_t* nextBlock() override { return decoder_.decodeFrame(); }

private:
    DecoderState& decoder_;
};

} // namespace

UnpackResult unpackRun(DecoderState& decoder, const UnpackJob& job)
{
    if (decoder.outputChannels != job.format.channels)
        return {UnpackOutcome::badSetUp, true, 0};
    decoder.decoderSeek(0);
    DecoderBlocks blocks(decoder);
    return unpackBlocks(blocks, decoder.frameLength, job);
}

UnpackResult unpackRun(DecoderState& decoder, const std::array<uint8_t, 11>& bands, const UnpackJob& job)
{
    decoder.updateEqualizer(bands);
    return unpackRun(decoder, job);
}

} // namespace zarrow
