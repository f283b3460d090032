#pragma once
// The wave-output device of a playing run: opened through the wave mapper at 16 bits (8 bits
// when the device takes no 16-bit PCM), with kBufferCount buffers of one frame each that are
// queued in turn. The device signals an event whenever a buffer is done, so the player thread
// sleeps while it waits for one instead of polling.
//
// The player thread opens, fills, queues and closes; the window thread only pauses and resumes,
// and wakes the player thread when it asks a run to stop. Failures are not shown here: they are
// added to the run's reports, which the window thread shows once the run has ended.

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "win/shell/message_boxes.hpp"

namespace zarrow::win {

class WaveOutput {
public:
    static constexpr int kBufferCount = 2;

    WaveOutput();
    ~WaveOutput();
    WaveOutput(const WaveOutput&) = delete;
    WaveOutput& operator=(const WaveOutput&) = delete;

    // Player thread. Opens the device for 16-bit PCM, else 8-bit, and prepares the buffers for
    // samplesPerBuffer samples (over all channels); all start free. Returns the bits per sample
    // of the open device, 16 or 8, or -1 when the device or a buffer cannot be set up (the
    // reports say why; what was set up stays for close). The device is opened held: it takes
    // buffers but sounds nothing until start, so that it starts with every buffer queued.
    int open(int32_t channels, int32_t sampleRate, int32_t samplesPerBuffer, std::vector<BoxText>& reports);
    // Lets the device sound what it holds, unless a pause is on (resume lets it then).
    void start();
    // Stops the device, releases the buffers and closes it; does nothing when it is not open.
    void close();

    // Waits until buffer index is free. Returns false, at once, when stop is set before or
    // while it waits.
    bool waitForFreeBuffer(int index, const std::atomic<bool>& stop);
    // Waits until every buffer is free (the device has played all it was given), or stop is set.
    void waitForAllFree(const std::atomic<bool>& stop);
    // The sample bytes of buffer index: one frame of the open device's width.
    uint8_t* bufferData(int index) { return buffers_[index].data.data(); }

    // Queues the first bytes of buffer index, once no pause is on: a device that is written to
    // while paused may start again by itself. Returns at once when stop is set.
    enum class Queued { yes, stopped, failed }; // failed: the device refused it (reported)
    Queued queue(int index, uint32_t bytes, const std::atomic<bool>& stop, std::vector<BoxText>& reports);

    // Window thread. A pause holds from now until resume, for this run's device and a device
    // opened later in the run; nothing happens to a device that is not open.
    void pause();
    void resume();
    bool paused() const { return paused_; }
    // Before a run starts: no pause is on.
    void clearPause() { paused_ = false; }

    // Wakes the player thread from a wait, so that it looks at its stop flag.
    void wake() { SetEvent(event_); }

private:
    struct Buffer {
        WAVEHDR header{};
        std::vector<uint8_t> data;
        bool prepared = false;
    };

    bool prepare(Buffer& buffer, size_t bytes, std::vector<BoxText>& reports);
    bool isDone(const Buffer& buffer) const;

    // Signalled by the device when a buffer is done (and at open and close), and by wake.
    HANDLE event_ = nullptr;
    // Keeps a pause or resume from meeting an open or close of the device.
    std::mutex deviceLock_;
    HWAVEOUT device_ = nullptr;
    std::atomic<bool> paused_{false};
    std::array<Buffer, kBufferCount> buffers_;
};

// For a wave-output result: what the box "waveOut Error" says of it.
BoxText waveErrorMessage(MMRESULT result);

} // namespace zarrow::win
