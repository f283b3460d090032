#pragma once
// What the player's sound tests hear and what they expect to hear: the recordings of the test
// sound server's null sinks (player_sound_server), the sound our decoder makes for a file with
// given settings and noise history, and the comparison of the two.

#include <cstdint>
#include <string>
#include <vector>

namespace zarrow::gui {

// The Options of a run, as the registry gives them to the player.
struct PlaySettings {
    int speed = 2; // 0 = 11025, 1 = 22050, 2 = 44100 Hz
    bool mono = false;
};

// Writes the settings into the player's registry key before it starts.
void storePlaySettings(const PlaySettings& settings);

// The sink that plays at this rate and channel count, and what it records.
class SinkRecording {
public:
    SinkRecording(int32_t rate, int channels);

    const std::string& sinkName() const { return sink_; }
    int channels() const { return channels_; }
    int32_t rate() const { return rate_; }
    // False when no sound server records this sink (the tests then fail, saying so).
    bool available() const;

    // Forgets what was recorded so far.
    void startHere();
    // The samples (interleaved) recorded since startHere, once the recorder has written them out.
    std::vector<int16_t> recorded() const;

private:
    std::string sink_;
    std::string path_;
    int channels_;
    int32_t rate_;
    int64_t start_ = 0;
};

// While it lives, players play into this sink (else into the 44100 Hz stereo one).
class PlayInto {
public:
    explicit PlayInto(const SinkRecording& sink);
    ~PlayInto();
    PlayInto(const PlayInto&) = delete;
    PlayInto& operator=(const PlayInto&) = delete;
};

// While it lives, players cannot reach the sound server.
class NoSoundServer {
public:
    NoSoundServer();
    ~NoSoundServer();
    NoSoundServer(const NoSoundServer&) = delete;
    NoSoundServer& operator=(const NoSoundServer&) = delete;
};

// The sound a run of the player sends to the device: the file decoded after setUps set-ups
// of a fresh noise history (every open and every Play sets the decoder up once), with the
// equalizer at its default bands, each sample shifted right by 8 and limited to 16 bits.
class ExpectedSound {
public:
    ExpectedSound(std::vector<uint8_t> file, PlaySettings settings, int setUps);

    int channels() const { return channels_; }
    int32_t frameCount() const { return frameCount_; }
    int32_t frameLength() const { return frameLength_; }

    // The run from frame 0 to the end.
    std::vector<int16_t> wholeRun() const;
    // The samples queued when the frames are decoded in this order (a seek before every frame
    // that does not follow the one before); the last frame of the stream is cut short.
    std::vector<int16_t> forFrames(const std::vector<int32_t>& frames) const;

private:
    std::vector<uint8_t> file_;
    PlaySettings settings_;
    int setUps_;
    int channels_ = 0;
    int32_t frameCount_ = 0;
    int32_t frameLength_ = 0;
};

// How a recording compares with the expected sound. All recorded sound must be runs of the
// expected sound, sample for sample, each going on from where the run before it ended or
// later: between runs the sound server may have inserted silence and, where it underran, left
// out some of the expected sound. Where a stream was paused or underran, the server's monitor
// may also show up to maxRepeatFrames again.
struct SoundComparison {
    std::string failure;           // empty when all recorded sound is the expected sound, in order
    int64_t expectedFrames = 0;    // frames (samples per channel) of the expected sound
    int64_t firstFrame = -1;       // expected frame at which the recorded sound begins
    int64_t lastFrame = 0;         // expected frame after the last one heard
    int64_t skippedFrames = 0;     // expected frames never heard between the first and the last
    int64_t largestSkip = 0;
    int64_t repeatedFrames = 0;    // expected frames heard twice
    int64_t largestRepeat = 0;
    int64_t longestSilence = 0;    // frames of the longest silence between two runs
    int64_t silentFrames = 0;      // frames of silence between the first run and the last
    int runs = 0;

    std::string summary() const;
};

SoundComparison compareSound(const std::vector<int16_t>& recorded, const std::vector<int16_t>& expected,
                             int channels, int64_t maxRepeatFrames);

// Writes samples beside the recordings as raw 16-bit sound, for a look at a failed comparison.
void keepSound(const std::vector<int16_t>& samples, const std::string& name);

} // namespace zarrow::gui
