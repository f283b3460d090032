#pragma once
// A Zarrow file's sound as 16-bit PCM, frame by frame, for players: the command-line player
// and the desktop plug-in. The file's bytes stay with the caller and must outlive the stream.
//
// Every start, the first and each seek, sets up a decoder afresh from noise seed 0 and moves it
// to the frame asked for, so that the samples from a frame on are the same however playback
// reached that frame; from frame 0 they are exactly what an unpack run to ".WAV 16bit" writes.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/container/stream_info.hpp"
#include "core/unpack/output_format.hpp"

namespace zarrow {

class DecoderState;

// What a player asks for: the highest rate step (0, 1, 2 for 11025, 22050, 44100 Hz streams;
// a stream of a lower step keeps its own), a mix down to mono, and the equalizer settings.
struct PcmRequest {
    int32_t speed = 2;
    bool mono = false;
    std::array<uint8_t, 11> bands{26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26};
};

class PcmStream {
public:
    PcmStream();
    ~PcmStream();
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;

    // Reads the header and sets the decoder up at frame 0. Returns the reason a player shows
    // when the file cannot be played ("Bad file format", ...), empty when it can.
    std::string open(std::span<const uint8_t> file, const PcmRequest& request);

    const StreamInfo& info() const { return info_; }
    const OutputFormat& format() const { return format_; }
    int32_t frameLength() const { return frameLength_; } // samples per channel per frame
    int32_t frameCount() const { return frameCount_; }

    // Starts again at the frame holding this sample (per channel, clamped to the stream);
    // returns the first sample of that frame. False in `ok` only when memory ran out.
    int64_t seekToSample(int64_t sample, bool& ok);

    // The sample (per channel) that the next block starts with.
    int64_t position() const { return position_; }
    bool atEnd() const { return position_ >= format_.sampleFrames; }

    // The next block: up to frameLength x channels interleaved 16-bit samples, cut at the end
    // of the stream; empty at the end. Valid until the next call.
    std::span<const int16_t> nextBlock();

private:
    // Sets the decoder up afresh and seeks it to the frame; the set-up's result code.
    int startAt(int32_t frame);

    std::unique_ptr<DecoderState> decoder_;
    std::span<const uint8_t> file_;
    PcmRequest request_;
    StreamInfo info_;
    OutputFormat format_;
    int32_t frameLength_ = 0;
    int32_t frameCount_ = 0;
    int64_t position_ = 0;
    std::vector<int16_t> block_;
};

} // namespace zarrow
