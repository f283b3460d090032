/*
 * Test helpers that pack and unpack in memory. unpackOriginal parses the container header, derives
 * the output format for the original file type, sets up the decoder on the stream bytes and runs
 * the unpack into a memory sink, throwing at any failed step. The other helpers build a PCM WAV,
 * synthesize summed sines and extract one channel of a parsed source.
 */
#include "round_trip.hpp"

#include <atomic>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "core/container/container_header.hpp"
#include "core/decoder/decoder_state.hpp"
#include "core/settings/player_settings.hpp"
#include "core/unpack/output_format.hpp"
#include "core/unpack/unpack_run.hpp"
#include "core/unpack/unpack_writer.hpp"
#include "pack_source/source_fixtures.hpp"
#include "unpack/memory_sink.hpp"

namespace zarrow::pack::testing {

std::vector<uint8_t> unpackOriginal(const std::vector<uint8_t>& zarrowFile)
{
    StreamInfo info;
    if (parseContainerHeader(zarrowFile, info) != HeaderResult::Ok)
        throw std::runtime_error("the packed file does not parse");
    PlayerSettings settings;
    settings.file.fileType = kFileTypeOriginal;
    // The settings select the original file type, so the output format describes the rebuilt
    // source file.
    const OutputFormat format = deriveOutputFormat(info, settings, true);
    DecoderState decoder;
    NoiseSeed seed;
    // decoderSetUp takes the rate shift through a mutable copy.
    int32_t rateShift = format.rateShift;
    if (decoder.decoderSetUp({info.streamData, static_cast<size_t>(info.streamBytes)}, format.sampleFrames,
                             info.streamRateShift, rateShift, info.channels, false, info.bandLayout, seed) != kSetUpOk)
        throw std::runtime_error("decoder set-up failed");
    test::MemorySink sink;
    // The stop flag stays false, so only the unpack itself ends the run.
    const std::atomic<bool> stop{false};
    const UnpackJob job{.format = format, .info = info, .file = zarrowFile, .sink = sink, .stop = stop};
    const UnpackResult result = unpackRun(decoder, settings.equalizer.bands, job);
    // Any outcome other than finished throws, so callers never see a partial file.
    if (result.outcome != UnpackOutcome::finished)
        throw std::runtime_error("unpack did not finish");
    return sink.bytes;
}

std::vector<uint8_t> pcmWav(const std::vector<int16_t>& samples, int channels, int rate, int bits)
{
    std::vector<uint8_t> data;
    for (int16_t s : samples) {
        // Uses the same 8-bit and 16-bit conversion as bytesOf in the round-trip test.
        if (bits == 8)
            data.push_back(static_cast<uint8_t>((s >> 8) + 128));
        else
            putLe(data, static_cast<uint16_t>(s), 2);
    }
    std::vector<uint8_t> chunks;
    putChunk(chunks, "fmt ", fmtBody(1, channels, rate, bits));
    putChunk(chunks, "data", data);
    return riffWave(chunks);
}

std::vector<double> channelOf(const SourceFile& source, int channel)
{
    // Only the first segment is read; at() throws for a source without segments.
    const std::vector<int16_t> samples = segmentSamples(source, source.segments.at(0));
    std::vector<double> out;
    // Samples are interleaved, so stepping by the channel count from the channel index picks one
    // channel.
    for (size_t i = static_cast<size_t>(channel); i < samples.size(); i += static_cast<size_t>(source.channels))
        out.push_back(samples[i]);
    return out;
}

std::vector<int16_t> sines(const std::vector<std::pair<double, double>>& partials, int rate, double seconds)
{
    // The length is truncated: 1.5 s at 11025 Hz gives 16537 samples.
    std::vector<int16_t> out(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i) {
        double v = 0;
        for (const auto& [frequency, amplitude] : partials)
            v += amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate + 0.3 * frequency);
        // The sum is clamped to the 16-bit range before rounding, so loud chords clip instead of
        // wrapping.
        out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
    return out;
}

} // namespace zarrow::pack::testing
