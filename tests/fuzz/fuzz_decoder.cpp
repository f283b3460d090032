// Decodes arbitrary streams under arbitrary header values, with seeks and equalizer settings
// taken from the input. The input is a 24-byte control block followed by the stream:
//   0 stream order, 1 requested order, 2 channels, 3 band layout (each mapped onto a small
//   range that includes invalid values); 4 mono flag (bit 0), number of calls (bits 1-2, 1..4),
//   a second set-up (bit 3); 5..8 sample count (little-endian, any value); 9..19 equalizer
//   settings; 20..23 calls (below 0x80: the next frame; else a seek to (byte & 0x7f) - 2 first).
// The second set-up of the same decoder decodes the stream from its second byte on. Once a
// frame finds no data, only a seek makes the next call worth its time: without one the next
// frame finds none either (the unpack run stops decoding there too).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/decoder/decoder_state.hpp"

namespace {

constexpr size_t kControlBytes = 24;

int64_t touch(const int32_t* block, const zarrow::DecoderState& decoder)
{
    int64_t sum = 0;
    if (block != nullptr)
        for (int64_t i = 0; i < int64_t{decoder.frameLength} * decoder.outputChannels; i += 61)
            sum += block[i];
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kControlBytes)
        return 0;
    const int32_t streamRateShift = data[0] % 5 - 1;
    int32_t rateShift = data[1] % 5 - 1;
    const int32_t channels = data[2] % 4;
    const int32_t bandLayout = data[3] % 7 - 1;
    const bool mono = (data[4] & 1) != 0;
    const int calls = (data[4] >> 1) % 4 + 1;
    const bool again = (data[4] & 8) != 0;
    uint32_t samples = 0;
    std::memcpy(&samples, data + 5, 4);
    std::array<uint8_t, 11> bands{};
    std::memcpy(bands.data(), data + 9, bands.size());
    const uint8_t* script = data + 20;
    const std::span<const uint8_t> stream(data + kControlBytes, size - kControlBytes);

    zarrow::NoiseSeed seed;
    zarrow::DecoderState decoder;
    if (decoder.decoderSetUp(stream, static_cast<int32_t>(samples), streamRateShift, rateShift, channels, mono, bandLayout,
                             seed) != zarrow::kSetUpOk)
        return 0;
    decoder.updateEqualizer(bands);
    volatile int64_t sink = 0;
    for (int i = 0; i < calls; ++i) {
        if (script[i] >= 0x80)
            decoder.decoderSeek((script[i] & 0x7f) - 2);
        else if (i > 0 && !decoder.lastFrameRead())
            break; // without a seek, every later frame would find no data either
        sink = sink + touch(decoder.decodeFrame(), decoder);
    }
    if (again && !stream.empty() &&
        decoder.decoderSetUp(stream.subspan(1), static_cast<int32_t>(samples), streamRateShift, rateShift, channels,
                             mono, bandLayout, seed) == zarrow::kSetUpOk)
        sink = sink + touch(decoder.decodeFrame(), decoder);
    decoder.decoderFree();
    return 0;
}
