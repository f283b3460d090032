/*
 * Opens a wave-out device through the wave mapper, trying 16-bit PCM and then 8-bit, prepares a
 * fixed set of buffers and hands them to the device one after another. The device and the wake
 * requests share one auto-reset event, so each wait sleeps on that event and then reads a buffer's
 * done flag or the stop flag again. deviceLock_ keeps open and close on the player thread from
 * overlapping pause and resume on the window thread. paused_ is kept apart from the device, so a
 * pause set before open or between two devices still holds back start and queue.
 */
#include "win/player/wave_output.hpp"

#include <cstdio>
#include <new>
#include <optional>

namespace zarrow::win {

namespace {

// A wait looks at its flags at least this often even if no event came; every stop request and
// every resume signals the event, so this only bounds a wake-up that was missed.
constexpr DWORD kWaitSliceMs = 1000;

WAVEFORMATEX pcmFormat(int32_t channels, int32_t sampleRate, int bits)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    // Block align is the bytes of one sample frame over all channels: 2 channels at 16 bits give
    // 4, and at 44100 Hz nAvgBytesPerSec is then 176400.
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(sampleRate);
    format.wBitsPerSample = static_cast<WORD>(bits);
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    format.cbSize = 0;
    return format;
}

// What the wave mapper says of itself, for a user whose device takes neither width.
BoxText deviceReport()
{
    WAVEOUTCAPSA caps{};
    // The result is not checked, so a failed query reports the zeroed fields; each field is masked
    // to its low 16 bits before printing.
    waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps);
    char text[256];
    std::snprintf(text, sizeof text,
                  "please report this information to author\n"
                  "(E-mail: duruzo@morvane.example):\n"
                  "Driver ver: %x\nFormats: %x\nChannels: %x\n",
                  static_cast<unsigned>(caps.vDriverVersion & 0xFFFF), static_cast<unsigned>(caps.dwFormats & 0xFFFF),
                  static_cast<unsigned>(caps.wChannels));
    return playerMessage(text);
}

} // namespace

BoxText waveErrorMessage(MMRESULT result)
{
    char text[256] = "";
    waveOutGetErrorTextA(result, text, sizeof text);
    return {"waveOut Error", text};
}

// The event is auto-reset and starts unsignalled, so one SetEvent ends one wait. A failed create
// leaves event_ null, and open then reports it as lack of memory.
WaveOutput::WaveOutput() : event_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

WaveOutput::~WaveOutput()
{
    // The device is closed before the event it signals is released.
    close();
    if (event_)
        CloseHandle(event_);
}

int WaveOutput::open(int32_t channels, int32_t sampleRate, int32_t samplesPerBuffer, std::vector<BoxText>& reports)
{
    if (!event_) {
        reports.push_back(systemErrorMessage(ERROR_NOT_ENOUGH_MEMORY));
        return -1;
    }
    // Clears a signal left over from an earlier run or wake.
    ResetEvent(event_);
    HWAVEOUT opened = nullptr;
    MMRESULT result = MMSYSERR_NOERROR;
    int bits = 16;
    // Tries 16 bits, then 8. When both fail, result still holds the last error, and bits is not
    // used again.
    for (; bits >= 8; bits -= 8) {
        const WAVEFORMATEX format = pcmFormat(channels, sampleRate, bits);
        result = waveOutOpen(&opened, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(event_), 0, CALLBACK_EVENT);
        if (result == MMSYSERR_NOERROR)
            break;
    }
    if (result != MMSYSERR_NOERROR) {
        reports.push_back(waveErrorMessage(result));
        reports.push_back(deviceReport());
        return -1;
    }
    {
        const std::lock_guard lock(deviceLock_);
        device_ = opened;
        waveOutPause(device_); // held until start, or until a resume after a pause pressed meanwhile
    }
    // For example 16 bits and 2048 samples give 4096 bytes per buffer.
    const size_t bytes = static_cast<size_t>(bits / 8) * static_cast<size_t>(samplesPerBuffer);
    for (Buffer& buffer : buffers_)
        if (!prepare(buffer, bytes, reports))
            return -1;
    return bits;
}

bool WaveOutput::prepare(Buffer& buffer, size_t bytes, std::vector<BoxText>& reports)
{
    try {
        buffer.data.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        reports.push_back(systemErrorMessage(ERROR_NOT_ENOUGH_MEMORY));
        return false;
    }
    buffer.header = WAVEHDR{};
    buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.data.data());
    buffer.header.dwBufferLength = static_cast<DWORD>(bytes);
    if (const MMRESULT result = waveOutPrepareHeader(device_, &buffer.header, sizeof buffer.header);
        result != MMSYSERR_NOERROR) {
        reports.push_back(waveErrorMessage(result));
        return false;
    }
    buffer.prepared = true;
    // Set by hand so that the first wait on a buffer that was never queued returns at once.
    buffer.header.dwFlags |= WHDR_DONE; // free until first queued
    return true;
}

void WaveOutput::close()
{
    HWAVEOUT closing = nullptr;
    {
        // The handle is taken out under the lock so that a pause or resume from now on sees no
        // device. The slow reset and close then run outside the lock.
        const std::lock_guard lock(deviceLock_);
        closing = device_;
        device_ = nullptr;
    }
    if (!closing)
        return;
    // The reset hands back every queued buffer marked done, so each can be unprepared.
    waveOutReset(closing);
    for (Buffer& buffer : buffers_) {
        if (buffer.prepared)
            waveOutUnprepareHeader(closing, &buffer.header, sizeof buffer.header);
        // Frees the bytes and clears prepared, so a second close does nothing to them.
        buffer = Buffer{};
    }
    waveOutClose(closing);
}

// The done flag is written by the device's thread.
bool WaveOutput::isDone(const Buffer& buffer) const
{
    // The volatile read makes every pass of a wait loop fetch the flag anew.
    return (*static_cast<const volatile DWORD*>(&buffer.header.dwFlags) & WHDR_DONE) != 0;
}

bool WaveOutput::waitForFreeBuffer(int index, const std::atomic<bool>& stop)
{
    for (;;) {
        if (stop)
            return false;
        if (isDone(buffers_[index]))
            return true;
        // A timeout and a signal lead to the same thing: the flags are read again.
        WaitForSingleObject(event_, kWaitSliceMs);
    }
}

void WaveOutput::waitForAllFree(const std::atomic<bool>& stop)
{
    for (int index = 0; index < kBufferCount; ++index)
        if (!waitForFreeBuffer(index, stop))
            return;
}

WaveOutput::Queued WaveOutput::queue(int index, uint32_t bytes, const std::atomic<bool>& stop,
                                     std::vector<BoxText>& reports)
{
    WAVEHDR& header = buffers_[index].header;
    // The length may be shorter than the prepared one, for a last frame, but not longer.
    header.dwBufferLength = bytes;
    for (;;) {
        if (stop)
            return Queued::stopped;
        std::optional<MMRESULT> result;
        {
            // Under the lock a pause cannot come between the look at the flag and the write.
            const std::lock_guard lock(deviceLock_);
            if (!paused_)
                result = waveOutWrite(device_, &header, sizeof header);
        }
        if (result) {
            if (*result == MMSYSERR_NOERROR)
                return Queued::yes;
            reports.push_back(waveErrorMessage(*result));
            return Queued::failed;
        }
        // A resume signals the event, which ends this wait.
        WaitForSingleObject(event_, kWaitSliceMs);
    }
}

void WaveOutput::start()
{
    const std::lock_guard lock(deviceLock_);
    // When paused, the device stays held; resume restarts it.
    if (device_ && !paused_)
        waveOutRestart(device_);
}

void WaveOutput::pause()
{
    const std::lock_guard lock(deviceLock_);
    paused_ = true;
    if (device_)
        waveOutPause(device_);
}

void WaveOutput::resume()
{
    {
        const std::lock_guard lock(deviceLock_);
        paused_ = false;
        if (device_)
            waveOutRestart(device_);
    }
    wake(); // a buffer held back during the pause goes out now
}

} // namespace zarrow::win
