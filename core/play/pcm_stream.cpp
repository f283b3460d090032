/*
 * Turns a Zarrow file's bytes into 16-bit PCM blocks for players. open parses the header and
 * derives the output format for a ".WAV 16bit" unpack at the requested speed and mono setting.
 * startAt then sets the decoder up at frame 0, and open sizes one block buffer. nextBlock decodes
 * one frame per call and advances position_. open and seekToSample both go through startAt, which
 * rebuilds the decoder from a fresh noise seed and refreshes frameLength_, frameCount_ and
 * position_ on every start.
 */
#include "core/play/pcm_stream.hpp"

#include <algorithm>
#include <new>

#include "core/container/container_header.hpp"
#include "core/decoder/decoder_state.hpp"
#include "core/settings/player_settings.hpp"
#include "core/unpack/sample_conversion.hpp"

namespace zarrow {

namespace {

constexpr const char* kNoMemory = "Sorry, not enough memory to play";

std::string withoutLineEnd(const char* message)
{
    std::string text = message;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace

PcmStream::PcmStream() : decoder_(std::make_unique<DecoderState>()) {}

PcmStream::~PcmStream() { decoder_->decoderFree(); }

std::string PcmStream::open(std::span<const uint8_t> file, const PcmRequest& request)
{
    // Frees any decoder left from an earlier open before parsing, so an open that fails on the
    // header leaves no decoder set up.
    decoder_->decoderFree();
    file_ = file;
    request_ = request;
    if (const HeaderResult result = parseContainerHeader(file, info_); result != HeaderResult::Ok)
        return withoutLineEnd(headerMessage(result));

    PlayerSettings settings;
    // Speeds outside 0..2 are clamped, so 5 becomes 2 and -1 becomes 0.
    settings.output.speed = static_cast<uint8_t>(std::clamp(request.speed, 0, 2));
    settings.output.downmixToMono = request.mono ? 1 : 0;
    settings.file.fileType = kFileTypeWav16;
    format_ = deriveOutputFormat(info_, settings, false);
    const int setUp = startAt(0);
    if (setUp == kSetUpNoMemory)
        return kNoMemory;
    if (setUp != kSetUpOk)
        return withoutLineEnd(headerMessage(HeaderResult::BadFormat));
    try {
        // One block holds a frame for every channel; a frame length of 1024 with 2 channels gives
        // 2048 samples. If allocation fails, the decoder is freed and the memory message is
        // returned.
        block_.assign(size_t(frameLength_) * size_t(format_.channels), 0);
    } catch (const std::bad_alloc&) {
        decoder_->decoderFree();
        return kNoMemory;
    }
    return {};
}

int PcmStream::startAt(int32_t frame)
{
    NoiseSeed seed; // every start decodes as a fresh program would, whatever ran before
    int32_t rateShift = format_.rateShift;
    const int setUp = decoder_->decoderSetUp({info_.streamData, static_cast<size_t>(std::max(info_.streamBytes, 0))},
                                             std::max(format_.sampleFrames, 0), info_.streamRateShift, rateShift,
                                             info_.channels, request_.mono, info_.bandLayout, seed);
    if (setUp != kSetUpOk)
        return setUp;
    // The block buffer is sized from format_.channels, so a decoder giving another channel count
    // is freed and open reports a bad format.
    if (decoder_->outputChannels != format_.channels) {
        decoder_->decoderFree();
        return kSetUpUnsupported;
    }
    decoder_->updateEqualizer(request_.bands);
    frameLength_ = decoder_->frameLength;
    frameCount_ = decoder_->frameCount;
    // position_ is the first per-channel sample of the frame decoderSeek reached; frame 3 with
    // 1024-sample frames gives 3072.
    position_ = int64_t{decoder_->decoderSeek(frame)} * frameLength_;
    return kSetUpOk;
}

int64_t PcmStream::seekToSample(int64_t sample, bool& ok)
{
    // Clamping to the last sample makes a seek past the end restart at the final frame; sample
    // 5000 with 1024-sample frames goes to frame 4, position 4096.
    const int64_t clamped = std::clamp<int64_t>(sample, 0, std::max(format_.sampleFrames - 1, 0));
    ok = startAt(static_cast<int32_t>(clamped / std::max(frameLength_, 1))) == kSetUpOk;
    return position_;
}

std::span<const int16_t> PcmStream::nextBlock()
{
    if (atEnd() || !decoder_->isSetUp())
        return {};
    const int32_t* samples = decoder_->decodeFrame();
    if (samples == nullptr)
        return {};
    // The last frame is cut to the samples left: with 10000 sample frames, a frame length of 1024
    // and a position of 9216, only 784 frames are copied.
    const int64_t frames = std::min<int64_t>(frameLength_, format_.sampleFrames - position_);
    const size_t count = static_cast<size_t>(frames * format_.channels);
    // A file cut short inside its stream gives silence where its data ends, as zr unpack writes it.
    const bool pastData = !decoder_->lastFrameRead();
    for (size_t i = 0; i < count; ++i)
        block_[i] = pastData ? int16_t{0} : static_cast<int16_t>(roundToPcm16(samples[i]));
    position_ += frames;
    return {block_.data(), count};
}

} // namespace zarrow
