/*
 * Sets a DecoderState up for one stream, moves its next frame, releases it, and gives read-only
 * views of its rows and envelope bytes. Set-up checks the header values, attaches the bit reader,
 * derives every size from the two rate orders, allocates the per-frame storage, and resets the
 * noise layer and the equalizer to neutral. decoderFree gives the storage back but keeps the
 * Huffman trees. The inspection calls return an empty span when the decoder is not set up or an
 * index is out of range.
 */
#include "core/decoder/decoder_state.hpp"

#include <new>

#include "core/decoder/tables.hpp"

namespace zarrow {

int DecoderState::decoderSetUp(std::span<const uint8_t> stream, int32_t totalSamples, int32_t streamRateShift,
                               int32_t& requestedRateShift, int32_t streamChannels, bool downmixToMono,
                               int32_t bandLayout, NoiseSeed& noiseSeed)
{
    // Released first, so a failed set-up leaves nothing of an earlier stream in use.
    decoderFree();
    if (streamChannels < 1 || streamChannels > 2 || bandLayout < 0 || bandLayout >= decoder::kBandLayouts ||
        streamRateShift < 0 || streamRateShift > 2 || requestedRateShift < 0 || totalSamples < 0)
        return kSetUpUnsupported;
    // The output rate can only be the stream's rate or lower; the clamped value goes back to the
    // caller through the reference.
    if (requestedRateShift > streamRateShift)
        requestedRateShift = streamRateShift;

    // Configuration and sizes.
    reader_.attach(stream); // also clears endOfData, which a run before this one may have left set
    streamRateShift_ = streamRateShift;
    rateShift = requestedRateShift;
    streamChannels_ = streamChannels;
    outputChannels = downmixToMono ? 1 : streamChannels;
    bandCount_ = decoder::kBandCount[bandLayout];
    // Example: rateShift 1 gives frameLength 16384 and binCount 128, and 128 rows of 128 samples
    // make up exactly one frame.
    frameLength = 1 << (rateShift + 13);
    streamFrameLength = 1 << (streamRateShift + 13);
    binCount = 1 << (rateShift + 6);
    lastBin_ = binCount - 1;
    ringLength_ = 4 * frameLength;
    // Rounds up so a partial last frame still counts: 20000 samples at frameLength 8192 give 2 + 1
    // = 3 frames.
    frameCount = totalSamples / frameLength + (totalSamples % frameLength != 0 ? 1 : 0);
    nextFrame_.store(0, std::memory_order_relaxed);
    readerFrame_ = 0;
    onSync_ = false;

    try {
        envelopeLevels_.assign(size_t(streamChannels) * kNoiseBlocksPerFrame * bandCount_, 0);
        // Rows 128..143 start at zero: the first frame carries them into rows 0..15.
        spectrum_.assign(size_t(outputChannels) * 2 * kPlaneRows * binCount, 0);
        ring_.assign(size_t(ringLength_) * outputChannels, 0);
        // Sized by the stream's rate, not the output rate.
        pendingAtoms_.resize(size_t(1) << (streamRateShift + 10));
    } catch (const std::bad_alloc&) {
        // Nothing half-allocated stays behind after a failure.
        decoderFree();
        return kSetUpNoMemory;
    }
    noise_.setUp(bandLayout, binCount, rateShift, noiseSeed);
    ringPos_ = 0;
    outputBlock_ = nullptr;
    for (auto& channel : eqTable_)
        for (auto& entry : channel)
            entry.store(decoder::kEqNeutral, std::memory_order_relaxed);
    setUp_ = true;
    return kSetUpOk;
}

int32_t DecoderState::decoderSeek(int32_t frame)
{
    // frameCount itself is allowed, as the position just past the last frame.
    if (frame > frameCount)
        frame = frameCount;
    if (frame < 0)
        frame = 0;
    nextFrame_.store(frame, std::memory_order_relaxed);
    return frame;
}

void DecoderState::decoderFree()
{
    // The trees stay: a stream may keep the trees of the stream decoded before it.
    setUp_ = false;
    outputBlock_ = nullptr;
    // Swapping with an empty vector gives the capacity back, which clear would keep and
    // memoryBytes would still count.
    std::vector<uint8_t>().swap(envelopeLevels_);
    std::vector<int32_t>().swap(spectrum_);
    std::vector<int32_t>().swap(ring_);
    std::vector<PendingAtom>().swap(pendingAtoms_);
}

std::span<const int32_t> DecoderState::spectrumRow(Plane plane, int channel, int row) const
{
    if (!setUp_ || channel < 0 || channel >= outputChannels || row < 0 || row >= kRowCount)
        return {};
    // rowOf is non-const; the row is only handed out for reading.
    return {const_cast<DecoderState*>(this)->rowOf(plane, channel, row), size_t(binCount)};
}

std::span<const uint8_t> DecoderState::envelopeLevels(int streamChannel, int step) const
{
    if (!setUp_ || streamChannel < 0 || streamChannel >= streamChannels_ || step < 0 || step >= kNoiseBlocksPerFrame)
        return {};
    // Example: with 8 bands, channel 1, step 3 starts at (64 + 3) × 8 = 536.
    const size_t offset = (size_t(streamChannel) * kNoiseBlocksPerFrame + size_t(step)) * bandCount_;
    return {envelopeLevels_.data() + offset, size_t(bandCount_)};
}

size_t DecoderState::memoryBytes() const
{
    return sizeof(*this) + envelopeLevels_.capacity() * sizeof(uint8_t) +
           (spectrum_.capacity() + ring_.capacity()) * sizeof(int32_t) + pendingAtoms_.capacity() * sizeof(PendingAtom);
}

} // namespace zarrow
