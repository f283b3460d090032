// The whole unpack path of a file: its bytes, the header parse, the decoder set-up with the run's
// settings and the unpack run into memory, for every output type, "Original" included.
//   byte 0: file type (bits 0-2: 0 Original, 1 WAV 8-bit, 2 WAV 16-bit, 3 AU, others rebuild as
//           Original does), speed (bits 3-4), Mono (bit 5), a stop after the first block (bit 6);
//   bytes 1..11: equalizer settings; the rest: the Zarrow file.
// A run writes at most kBlocks blocks, then is stopped as the Cancel button stops it, so that a
// long stream costs no more than a short one. Whatever the run does, what it wrote must match
// what it reports, and a finished WAV or AU file must state its own length.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>

#include "core/container/container_header.hpp"
#include "core/decoder/decoder_state.hpp"
#include "core/unpack/output_format.hpp"
#include "core/unpack/unpack_run.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

using namespace zarrow;

constexpr size_t kControlBytes = 12;
constexpr int64_t kBlocks = 3;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kControlBytes)
        return 0;
    PlayerSettings settings;
    settings.file.fileType = data[0] & 7;
    settings.output.speed = (data[0] >> 3) & 3;
    settings.output.downmixToMono = (data[0] >> 5) & 1;
    const bool stopEarly = (data[0] & 0x40) != 0;
    std::memcpy(settings.equalizer.bands.data(), data + 1, settings.equalizer.bands.size());
    const fuzz::ExactBytes file({data + kControlBytes, size - kControlBytes});

    StreamInfo info;
    if (parseContainerHeader(file.span(), info) != HeaderResult::Ok)
        return 0;
    const OutputFormat format = deriveOutputFormat(info, settings, true);
    DecoderState decoder;
    NoiseSeed seed;
    int32_t rateShift = format.rateShift;
    if (decoder.decoderSetUp({info.streamData, size_t(info.streamBytes)}, format.sampleFrames, info.streamRateShift,
                             rateShift, info.channels, runDownmixesToMono(settings, true), info.bandLayout,
                             seed) != kSetUpOk)
        return 0;
    fuzz::require(rateShift == format.rateShift);

    fuzz::BoundedSink sink;
    std::atomic<bool> stop{false};
    const int64_t blockSamples = int64_t{format.channels} * decoder.frameLength;
    const int64_t stopAt = (stopEarly ? 1 : kBlocks) * blockSamples;
    const UnpackResult result = unpackRun(decoder, settings.equalizer.bands,
                                          {.format = format,
                                           .info = info,
                                           .file = file.span(),
                                           .sink = sink,
                                           .stop = stop,
                                           .progress = [&](int64_t position) {
                                               if (position + blockSamples >= stopAt)
                                                   stop.store(true, std::memory_order_relaxed);
                                           }});
    fuzz::require(result.outcome == UnpackOutcome::finished || result.outcome == UnpackOutcome::stopped ||
                  result.outcome == UnpackOutcome::tooLong);
    fuzz::require(result.headerMatchesData);
    fuzz::require(result.bytesWritten <= sink.total);
    if (result.outcome == UnpackOutcome::tooLong)
        fuzz::require(sink.total == 0);
    if (result.outcome != UnpackOutcome::tooLong && format.rebuildMode == 0) {
        // The header states the data that follows it (WAV little-endian at 40, AU big-endian
        // at 8): all of it when the run finished, what was written when it was stopped.
        const auto& b = sink.head;
        const uint32_t stated = settings.file.fileType == kFileTypeAu
                                    ? uint32_t{b[8]} << 24 | b[9] << 16 | b[10] << 8 | b[11]
                                    : b[40] | b[41] << 8 | b[42] << 16 | uint32_t{b[43]} << 24;
        fuzz::require(stated == uint32_t(result.bytesWritten));
        if (result.outcome == UnpackOutcome::finished)
            fuzz::require(result.bytesWritten == int64_t{format.channels} * format.sampleFrames * format.bytesPerSample);
    }
    return 0;
}
