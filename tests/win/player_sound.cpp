/*
 * Sets up and reads what the sound tests hear and expect. The player's Options are written to the
 * registry, and the test sound server is steered by a file-based request protocol. A sink's
 * recording file is read from a marked offset. An independent decoder, set up as the player sets
 * its own up, rebuilds the expected samples. compareSound splits a recording into sounding
 * stretches and matches each stretch, run by run, against the expected sound, counting what was
 * skipped, repeated or silent between runs.
 */
#include "tests/win/player_sound.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/container/container_header.hpp"
#include "core/decoder/decoder_state.hpp"
#include "core/unpack/output_format.hpp"
#include "tests/win/registry_probe.hpp"
#include "tests/win/window_probe.hpp"

namespace zarrow::gui {

void storePlaySettings(const PlaySettings& settings)
{
    const std::string output = std::string(kSettingsPath) + "\\output";
    writeNumber(HKEY_LOCAL_MACHINE, output, "speed", static_cast<uint32_t>(settings.speed));
    writeNumber(HKEY_LOCAL_MACHINE, output, "downmixToMono", settings.mono ? 1 : 0);
}

namespace {

std::string environment(const char* name)
{
    // GetEnvironmentVariableA returns the needed size when the buffer is too small, so only a
    // length below the buffer size means the value fit. A missing or oversized variable gives "".
    char value[1024] = "";
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length && length < sizeof value ? value : "";
}

int64_t fileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    // A missing or unreadable file gives -1, which available() and startHere both rely on.
    return int64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

// The recorder writes what it gets every 20 ms; this is ample for it to catch up.
constexpr DWORD kRecorderCatchUpMs = 600;

} // namespace

SinkRecording::SinkRecording(int32_t rate, int channels)
    : sink_("zr_" + std::to_string(rate) + "_" + std::to_string(channels)), channels_(channels), rate_(rate)
{
    // The folder is joined to the sink name directly, so its value must end in a separator.
    // Without the variable the path stays empty and available() is false.
    const std::string folder = environment("ZR_SOUND_RECORDINGS");
    if (!folder.empty())
        path_ = folder + sink_ + ".raw";
}

bool SinkRecording::available() const { return !path_.empty() && fileSize(path_) >= 0; }

void SinkRecording::startHere()
{
    const int64_t frameBytes = 2 * channels_;
    // The mark is rounded down to a whole frame of 16-bit samples. With 2 channels a frame is 4
    // bytes, so a 1003-byte file marks 1000. A missing file marks 0.
    start_ = std::max<int64_t>(fileSize(path_), 0) / frameBytes * frameBytes;
}

std::vector<int16_t> SinkRecording::recorded() const
{
    // The wait happens on every call, even when nothing new is expected.
    Sleep(kRecorderCatchUpMs);
    // The recorder keeps the file open for writing, so write sharing is needed for the open to
    // succeed.
    const HANDLE file = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    const int64_t frameBytes = 2 * channels_;
    // If the file is now shorter than the mark, the result is empty rather than negative. The
    // length is again cut to whole frames.
    const int64_t bytes = std::max<int64_t>(size.QuadPart - start_, 0) / frameBytes * frameBytes;
    std::vector<int16_t> samples(static_cast<size_t>(bytes / 2));
    LARGE_INTEGER offset{};
    offset.QuadPart = start_;
    SetFilePointerEx(file, offset, nullptr, FILE_BEGIN);
    auto* at = reinterpret_cast<char*>(samples.data());
    // Reads happen in chunks of at most 1 MiB. A failed or empty read stops the loop, and the
    // samples not reached stay zero.
    for (int64_t left = bytes; left > 0;) {
        DWORD read = 0;
        if (!ReadFile(file, at, static_cast<DWORD>(std::min<int64_t>(left, 1 << 20)), &read, nullptr) || !read)
            break;
        at += read;
        left -= read;
    }
    CloseHandle(file);
    return samples;
}

void keepSound(const std::vector<int16_t>& samples, const std::string& name)
{
    const std::string folder = environment("ZR_SOUND_RECORDINGS");
    if (folder.empty())
        return;
    // The temporary stream is closed at once. A file that cannot be opened is skipped silently.
    std::ofstream(folder + name + ".raw", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
}

namespace {

// Asks the test sound server for a change and waits until it has taken effect.
void askSoundServer(const std::string& request)
{
    const std::string folder = environment("ZR_SOUND_RECORDINGS");
    if (folder.empty()) {
        ADD_FAILURE() << "no test sound server to ask for \"" << request << "\"";
        return;
    }
    const std::string done = folder + "control.done";
    // The old answer is removed first, so a stale control.done cannot satisfy the wait below.
    DeleteFileA(done.c_str());
    const std::string asking = folder + "control.asking";
    std::ofstream(asking, std::ios::binary | std::ios::trunc) << request << "\n";
    // The request is written under another name and then renamed into place, so the server never
    // reads a half-written control file. Completion is signalled when control.done's first line
    // repeats the request.
    MoveFileExA(asking.c_str(), (folder + "control").c_str(), MOVEFILE_REPLACE_EXISTING);
    const bool answered = waitUntil([&] {
        std::ifstream answer(done);
        std::string line;
        return std::getline(answer, line) && line == request;
    });
    EXPECT_TRUE(answered) << "the test sound server did not answer \"" << request << "\"";
}

} // namespace

PlayInto::PlayInto(const SinkRecording& sink) { askSoundServer("sink " + sink.sinkName()); }

// Sends players back to the 44100 Hz stereo sink, whatever sink was set before.
PlayInto::~PlayInto() { askSoundServer("sink zr_44100_2"); }

NoSoundServer::NoSoundServer() { askSoundServer("server off"); }

NoSoundServer::~NoSoundServer() { askSoundServer("server on"); }

namespace {

struct SetUpDecoder {
    std::unique_ptr<DecoderState> decoder = std::make_unique<DecoderState>();
    OutputFormat format;
};

// Sets a decoder up setUps times from one noise history, as the player's opens and Plays do.
SetUpDecoder setUp(const std::vector<uint8_t>& file, const PlaySettings& settings, int setUps, NoiseSeed& seed)
{
    StreamInfo info;
    SetUpDecoder result;
    if (parseContainerHeader(file, info) != HeaderResult::Ok)
        return result;
    PlayerSettings options;
    options.output.speed = static_cast<uint8_t>(settings.speed);
    options.output.downmixToMono = settings.mono ? 1 : 0;
    // Each set-up draws from the same seed, so the noise of the last set-up depends on how many
    // came before. This is why the player's opens and Plays have to be counted. A header that does
    // not parse leaves a decoder that was never set up.
    for (int i = 0; i < setUps; ++i) {
        result.format = deriveOutputFormat(info, options, false);
        result.decoder->decoderSetUp({info.streamData, static_cast<size_t>(info.streamBytes)},
                                     result.format.sampleFrames, info.streamRateShift, result.format.rateShift,
                                     info.channels, runDownmixesToMono(options, false), info.bandLayout, seed);
    }
    result.decoder->updateEqualizer(options.equalizer.bands);
    return result;
}

} // namespace

ExpectedSound::ExpectedSound(std::vector<uint8_t> file, PlaySettings settings, int setUps)
    : file_(std::move(file)), settings_(settings), setUps_(setUps)
{
    NoiseSeed seed;
    // A single set-up is enough here, since only the channel count and frame shape are read, and
    // these do not depend on the noise history.
    const SetUpDecoder run = setUp(file_, settings_, 1, seed);
    channels_ = run.format.channels;
    frameCount_ = run.decoder->frameCount;
    frameLength_ = run.decoder->frameLength;
}

std::vector<int16_t> ExpectedSound::wholeRun() const
{
    std::vector<int32_t> frames(static_cast<size_t>(frameCount_));
    for (int32_t f = 0; f < frameCount_; ++f)
        frames[static_cast<size_t>(f)] = f;
    return forFrames(frames);
}

// Each call starts again from a fresh seed, so equal arguments give equal samples.
std::vector<int16_t> ExpectedSound::forFrames(const std::vector<int32_t>& frames) const
{
    NoiseSeed seed;
    const SetUpDecoder run = setUp(file_, settings_, setUps_, seed);
    DecoderState& decoder = *run.decoder;
    const int64_t frameSamples = int64_t{channels_} * frameLength_;
    const int64_t runSamples = int64_t{channels_} * run.format.sampleFrames;
    std::vector<int16_t> sound;
    for (const int32_t frame : frames) {
        // A seek happens only when the requested frame is not the one the decoder would decode
        // next. A plain forward run therefore decodes straight through.
        if (decoder.nextFrame() != frame)
            decoder.decoderSeek(frame);
        const int32_t* block = decoder.decodeFrame();
        const bool silent = !decoder.lastFrameRead(); // past the data of a file cut short
        // The last frame is cut to what the run holds. For example, with mono, 8192-sample frames
        // and 20000 sample frames, frame 2 queues min(8192, 20000 - 16384) = 3616 samples. A frame
        // past the run gives a negative count and nothing.
        const int64_t queued = std::min(frameSamples, runSamples - frame * frameSamples);
        for (int64_t i = 0; block && i < queued; ++i)
            sound.push_back(silent ? int16_t{0} : static_cast<int16_t>(std::clamp(block[i] >> 8, -32768, 32767)));
    }
    return sound;
}

std::string SoundComparison::summary() const
{
    std::ostringstream text;
    text << (failure.empty() ? "matches" : failure) << "; " << runs << " run(s) of the expected sound (" << expectedFrames
         << " frames) from frame "
         << firstFrame << " to " << lastFrame << ", " << skippedFrames << " frame(s) left out (at most "
         << largestSkip << " at once), " << repeatedFrames << " heard twice (at most " << largestRepeat
         << " at once), " << silentFrames << " frame(s) of silence (at most " << longestSilence << " at once)";
    return text.str();
}

namespace {

// Silence shorter than this is taken as part of the sound: the decoded sound has no runs of
// zeros this long, while every gap the sound server leaves is longer.
constexpr int64_t kSilenceFrames = 16;
// A run is placed by up to this many of its first frames, and must be this long at least (or
// all that is left of its stretch).
constexpr int64_t kKeyFrames = 64;
constexpr int64_t kLeastRunFrames = 4;

struct Stretch {
    int64_t begin; // recorded frames
    int64_t end;
};

// A frame is silent only when every channel's sample in it is exactly zero.
bool silentFrame(const std::vector<int16_t>& recorded, int64_t frame, int channels)
{
    for (int c = 0; c < channels; ++c)
        if (recorded[static_cast<size_t>(frame * channels + c)] != 0)
            return false;
    return true;
}

std::vector<Stretch> soundStretches(const std::vector<int16_t>& recorded, int channels)
{
    const int64_t frames = static_cast<int64_t>(recorded.size()) / channels;
    auto silentFrame = [&](int64_t f) { return gui::silentFrame(recorded, f, channels); };
    std::vector<Stretch> stretches;
    int64_t f = 0;
    // Each stretch starts at a sounding frame. It ends once kSilenceFrames silent frames in a row
    // are seen, and the stretch end is the frame after its last sounding one. For example, sound
    // in frames 10 to 49 followed by silence gives {10, 50}, with f left at 66. A file ending in
    // sound closes the stretch at its last sounding frame.
    while (f < frames) {
        while (f < frames && silentFrame(f))
            ++f;
        if (f == frames)
            break;
        Stretch s{f, f};
        int64_t zeros = 0;
        for (; f < frames && zeros < kSilenceFrames; ++f) {
            zeros = silentFrame(f) ? zeros + 1 : 0;
            if (!zeros)
                s.end = f + 1;
        }
        stretches.push_back(s);
    }
    return stretches;
}

// Frames of a and b that agree, from the given frames on, at most `frames`.
int64_t agreeingFrames(const std::vector<int16_t>& a, int64_t aFrame, const std::vector<int16_t>& b, int64_t bFrame,
                       int64_t frames, int channels)
{
    const auto first = a.begin() + aFrame * channels;
    // Callers keep both ranges in bounds. The a range is kept within its stretch, and the b range
    // within the expected sound by passing expectedFrames - bFrame.
    const auto differ = std::mismatch(first, first + frames * channels, b.begin() + bFrame * channels).first;
    return (differ - first) / channels;
}

} // namespace

SoundComparison compareSound(const std::vector<int16_t>& recorded, const std::vector<int16_t>& expected,
                             int channels, int64_t maxRepeatFrames)
{
    SoundComparison result;
    result.expectedFrames = static_cast<int64_t>(expected.size()) / channels;
    const int64_t expectedFrames = result.expectedFrames;
    int64_t previousEnd = -1; // recorded frame after the last run
    for (const Stretch& stretch : soundStretches(recorded, channels)) {
        // A stretch is one run of the expected sound, or several where the server left frames
        // out (or showed some again) without a silence between.
        for (int64_t begin = stretch.begin; begin < stretch.end;) {
            // A silence too short to end the stretch, where the run before it broke off.
            if (silentFrame(recorded, begin, channels)) {
                ++begin;
                continue;
            }
            // The first place from a little before where the last run ended that agrees with
            // what follows for kKeyFrames (or the place that agrees longest).
            const int64_t length = stretch.end - begin;
            // The first run may match anywhere in the expected sound. Later runs are searched from
            // maxRepeatFrames before where the last run ended, clamped at 0, so a replay up to
            // that long can be placed.
            const int64_t from = result.runs ? std::max<int64_t>(result.lastFrame - maxRepeatFrames, 0) : 0;
            int64_t at = -1;
            int64_t best = 0;
            // The search stops at the first place that agrees for min(length, kKeyFrames) frames.
            // Otherwise it keeps the longest agreement, and the earliest place wins a tie because
            // the comparison is strict.
            for (int64_t q = from; q < expectedFrames && best < std::min(length, kKeyFrames); ++q) {
                const int64_t agree = agreeingFrames(recorded, begin, expected, q,
                                                     std::min({length, expectedFrames - q, kKeyFrames}), channels);
                if (agree > best) {
                    best = agree;
                    at = q;
                }
            }
            // A few frames may agree anywhere by chance, a mono sample often does.
            if (best < std::min(length, kLeastRunFrames)) {
                std::ostringstream where;
                where << "recorded frame " << begin << " (" << length << " frames of sound)";
                result.failure = result.lastFrame >= expectedFrames ? "sound after the end at " + where.str()
                                                                     : "unexpected sound at " + where.str();
                return result;
            }
            // The run is measured in full, not just over the key frames. It ends at the first
            // mismatch, the stretch end or the expected end, and matching resumes from there.
            const int64_t run = agreeingFrames(recorded, begin, expected, at, std::min(length, expectedFrames - at),
                                               channels);
            if (result.runs) {
                // If the last run ended at expected frame 100, a run found at 130 adds 30 skipped
                // frames, and one found at 90 adds 10 repeated frames.
                const int64_t skip = at - result.lastFrame;
                result.skippedFrames += std::max<int64_t>(skip, 0);
                result.largestSkip = std::max(result.largestSkip, skip);
                result.repeatedFrames += std::max<int64_t>(-skip, 0);
                result.largestRepeat = std::max(result.largestRepeat, -skip);
                // The silence counted runs from the end of the previous run to this one's start.
                // It therefore includes short silences inside a stretch as well as the gaps
                // between stretches.
                result.longestSilence = std::max(result.longestSilence, begin - previousEnd);
                result.silentFrames += begin - previousEnd;
            } else {
                result.firstFrame = at;
            }
            result.lastFrame = at + run;
            previousEnd = begin + run;
            ++result.runs;
            begin += run;
        }
    }
    // A recording with no sounding frame at all fails here. Any sound that matched nothing has
    // already failed above.
    if (!result.runs)
        result.failure = "no sound recorded";
    return result;
}

} // namespace zarrow::gui
