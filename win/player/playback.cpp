#include "win/player/playback.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "win/player/pcm_samples.hpp"

namespace zarrow::win {

namespace {

// Waiting for the device needs no more than normal priority; decoding gets the configured one.
template <typename Wait>
auto atNormalPriority(int configuredPriority, Wait wait)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    const auto result = wait();
    SetThreadPriority(GetCurrentThread(), configuredPriority);
    return result;
}

} // namespace

void playbackRun(RunContext& run)
{
    DecoderState& decoder = run.decoder;
    WaveOutput& wave = run.wave;
    const int32_t channels = run.format.channels;
    const int32_t frameLength = decoder.frameLength;
    const int bits = wave.open(channels, run.format.sampleRate, channels * frameLength, run.reports);
    if (bits < 0)
        return;

    const int64_t frameSamples = int64_t{channels} * frameLength;
    const int64_t runSamples = int64_t{channels} * run.format.sampleFrames;
    const int bytesPerSample = bits / 8;
    // A file cut short inside its stream plays silence where its data ends, as zr unpack writes it;
    // the decoder itself would repeat the last frame's noise there.
    const std::vector<int32_t> silence(static_cast<size_t>(frameSamples), 0);
    int current = 0;
    int queuedBuffers = 0;
    for (;;) {
        const int32_t frame = decoder.nextFrame(); // a seek may change it at any time
        const int64_t done = frame * frameSamples;
        run.post(kRunPositionMessage, frame);
        if (done >= runSamples || run.stop)
            break;
        const int32_t* samples = decoder.decodeFrame();
        if (!samples)
            break;
        if (!decoder.lastFrameRead())
            samples = silence.data();
        // The last frame is converted whole, but only the run's samples are queued.
        const int64_t queued = std::min(frameSamples, runSamples - done);
        if (!atNormalPriority(run.priority, [&] { return wave.waitForFreeBuffer(current, run.stop); }))
            return;
        convertForDevice(samples, static_cast<size_t>(frameSamples), bits, wave.bufferData(current));
        const auto bytes = static_cast<uint32_t>(queued * bytesPerSample);
        if (atNormalPriority(run.priority, [&] { return wave.queue(current, bytes, run.stop, run.reports); }) !=
            WaveOutput::Queued::yes)
            return;
        current = (current + 1) % WaveOutput::kBufferCount;
        // The device starts once every buffer is queued: sound from the first sample on.
        if (++queuedBuffers == WaveOutput::kBufferCount)
            wave.start();
    }
    if (queuedBuffers < WaveOutput::kBufferCount)
        wave.start(); // a run shorter than the buffers
    // Drain: what was queued finishes, unless a stop comes first.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    wave.waitForAllFree(run.stop);
}

} // namespace zarrow::win
