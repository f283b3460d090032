/*
 * Splits the interleaved timeline into one float residual per channel, fixes the stream format,
 * and then walks the stream in frames of 128 rows of w samples. For each frame and channel, that
 * channel's own AtomSearch picks the atoms against the channel's level offsets. The noise
 * envelopes are then taken from the spectra that search holds. Each filled frame goes to one
 * StreamWriter, whose bytes are the result; the observer and progress callbacks run after each
 * frame is written.
 */
#include "pack/encoder/stream_encoder.hpp"

#include <memory>
#include <stdexcept>

#include "core/settings/player_settings.hpp"
#include "pack/encoder/layout_choice.hpp"
#include "pack/encoder/level_offsets.hpp"
#include "pack/encoder/noise_envelope.hpp"
#include "pack/stream/stream_writer.hpp"

namespace zarrow::pack {

namespace {

constexpr int kRowsPerFrame = 128;
// Rows a frame's atoms and analysis reach past the frame's own 128.
constexpr int kRowsBeyondFrame = 20;

} // namespace

EncodedStream encodeStream(const StreamTimeline& timeline, int streamRateShift, const EncoderOptions& options,
                           const EncodeProgress& progress, const FrameObserver& observer)
{
    if (options.bandLayout < -1 || options.bandLayout > 4)
        throw std::invalid_argument("band layout outside 0..4");
    const AtomModel& model = atomModel(streamRateShift);
    const int w = model.binCount();
    // Samples per channel in one frame. With w = 256, for example, this is 32768, so 40000 sample
    // frames round up to a frameCount of 2.
    const int64_t frameLength = int64_t{kRowsPerFrame} * w;
    const int channels = timeline.channels;
    const auto frameCount = static_cast<int32_t>((timeline.sampleFrames + frameLength - 1) / frameLength);

    // One residual per channel, in 16-bit units, with room for the rows past the last frame.
    const size_t length = static_cast<size_t>((int64_t{frameCount} * kRowsPerFrame + kRowsBeyondFrame) * w);
    // Zero-filled, so the tail past sampleFrames and the rows beyond the last frame read as
    // silence. Sample i goes to channel i mod channels, at index i / channels.
    std::vector<std::vector<float>> residual(static_cast<size_t>(channels), std::vector<float>(length, 0.0f));
    for (size_t i = 0; i < timeline.samples.size(); ++i)
        residual[i % static_cast<size_t>(channels)][i / static_cast<size_t>(channels)] = timeline.samples[i];

    EncodedStream encoded;
    encoded.sampleFrames = timeline.sampleFrames;
    encoded.format = {streamRateShift, channels,
                      options.bandLayout >= 0 ? options.bandLayout : chooseBandLayout(residual, w)};
    StreamWriter writer(encoded.format, {options.treeReuse, true});
    // Each channel keeps its own search, since the noise envelopes below read the spectra that the
    // channel's search holds after its run.
    std::vector<std::unique_ptr<AtomSearch>> searches;
    for (int c = 0; c < channels; ++c)
        searches.push_back(std::make_unique<AtomSearch>(model, options.tuning));

    // Levels are coded for the default equalizer, the one a player starts with.
    const PlayerSettings defaults;
    std::vector<LevelOffsets> offsets;
    for (int c = 0; c < channels; ++c)
        offsets.push_back(levelOffsets(defaults.equalizer.bands, c, streamRateShift));

    for (int32_t f = 0; f < frameCount; ++f) {
        FrameContent content = silentFrame(encoded.format);
        const int64_t frameRow = int64_t{f} * kRowsPerFrame;
        for (int c = 0; c < channels; ++c) {
            ChannelFrame& channel = content.channels[static_cast<size_t>(c)];
            channel.atoms = searches[static_cast<size_t>(c)]->run(residual[static_cast<size_t>(c)], frameRow,
                                                                   offsets[static_cast<size_t>(c)]);
            for (const auto& list : channel.atoms)
                encoded.atomCount += static_cast<int64_t>(list.size());
            // Comes after run, so it reads the spectra as this frame's search left them.
            channel.bands = noiseEnvelopes(searches[static_cast<size_t>(c)]->spectra(), frameRow, encoded.format.bandLayout,
                                           offsets[static_cast<size_t>(c)]);
        }
        writer.writeFrame(content);
        if (observer)
            observer(content);
        if (progress)
            progress(f + 1, frameCount);
    }
    encoded.bytes = writer.bytes();
    return encoded;
}

} // namespace zarrow::pack
