// The unpack run driven by the decoder; kept apart so that the block loop links without it.

#include <new>
#include <optional>
#include <vector>

#include "core/decoder/decoder_state.hpp"
#include "core/unpack/unpack_run.hpp"

namespace zarrow {

namespace {

// The decoder's blocks; a frame missing from the data (a stream cut short) is written as
// silence rather than as the noise the last frame read left behind. The run never seeks, so
// once a frame is missing every later one is too: those are not decoded at all, and the time
// a run takes past the end of its data is only that of writing the silence.
class DecoderBlocks final : public BlockSource {
public:
    explicit DecoderBlocks(DecoderState& decoder)
        : decoder_(decoder), silence_(size_t(decoder.frameLength) * size_t(decoder.outputChannels), 0)
    {
    }
    const int32_t* nextBlock() override
    {
        if (pastData_)
            return silence_.data();
        const int32_t* block = decoder_.decodeFrame();
        pastData_ = block && !decoder_.lastFrameRead();
        return pastData_ ? silence_.data() : block;
    }

private:
    DecoderState& decoder_;
    std::vector<int32_t> silence_;
    bool pastData_ = false;
};

} // namespace

UnpackResult unpackRun(DecoderState& decoder, const UnpackJob& job)
{
    if (decoder.outputChannels != job.format.channels)
        return {UnpackOutcome::badSetUp, true, 0};
    decoder.decoderSeek(0);
    std::optional<DecoderBlocks> blocks;
    try {
        blocks.emplace(decoder);
    } catch (const std::bad_alloc&) {
        return {UnpackOutcome::noMemory, true, 0};
    }
    return unpackBlocks(*blocks, decoder.frameLength, job);
}

UnpackResult unpackRun(DecoderState& decoder, const std::array<uint8_t, 11>& bands, const UnpackJob& job)
{
    decoder.updateEqualizer(bands);
    return unpackRun(decoder, job);
}

} // namespace zarrow
