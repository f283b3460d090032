#include "win/player/wave_output.hpp"

#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "win/app/message_boxes.hpp"
#include "win/player/player_state.hpp"

namespace zarrow::win {

namespace {

// A wait looks at its flags at least this often even if no event came; every stop request and
// every resume signals the event, so this only bounds a wake-up that was missed.
constexpr DWORD kWaitSliceMs = 1000;

struct WaveBuffer {
    WAVEHDR header{};
    uint8_t* data = nullptr;
    bool prepared = false;
};

// The device handle is written by the player thread (open, close) and used by the window
// thread (pause, resume); the lock keeps a pause from meeting a close. The buffers belong to
// the player thread, and to File, Exit once no run is under way.
std::mutex deviceLock;
HWAVEOUT device = nullptr;
WaveBuffer buffers[2];

// Signalled by the device when a buffer is done (and at open and close), and by wakePlayer.
HANDLE deviceEvent()
{
    static const HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    return event;
}

WAVEFORMATEX pcmFormat(int32_t channels, int32_t sampleRate, int bits)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(sampleRate);
    format.wBitsPerSample = static_cast<WORD>(bits);
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    format.cbSize = 0;
    return format;
}

MMRESULT openDevice(HWAVEOUT& opened, int32_t channels, int32_t sampleRate, int bits)
{
    const WAVEFORMATEX format = pcmFormat(channels, sampleRate, bits);
    return waveOutOpen(&opened, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(deviceEvent()), 0,
                       CALLBACK_EVENT);
}

// What the wave mapper says of itself, for a user whose device takes neither width.
void showDeviceReport()
{
    WAVEOUTCAPSA caps{};
    waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps);
    char text[256];
    std::snprintf(text, sizeof text,
                  "please report this information to author\n"
                  "(E-mail: duruzo@morvane.example):\n"
                  "Driver ver: %x\nFormats: %x\nChannels: %x\n",
                  static_cast<unsigned>(caps.vDriverVersion & 0xFFFF), static_cast<unsigned>(caps.dwFormats & 0xFFFF),
                  static_cast<unsigned>(caps.wChannels));
    showPlayerMessage(text);
}

bool prepareBuffer(HWAVEOUT opened, WaveBuffer& buffer, size_t bytes)
{
    buffer.data = static_cast<uint8_t*>(std::malloc(bytes));
    if (!buffer.data)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    if (showSystemError(buffer.data))
        return false;
    buffer.header = WAVEHDR{};
    buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.data);
    buffer.header.dwBufferLength = static_cast<DWORD>(bytes);
    if (showWaveError(waveOutPrepareHeader(opened, &buffer.header, sizeof buffer.header)))
        return false;
    buffer.prepared = true;
    buffer.header.dwFlags |= WHDR_DONE; // free until first queued
    return true;
}

// The done flag is written by the device's thread.
bool isDone(const WAVEHDR& header)
{
    return (*static_cast<const volatile DWORD*>(&header.dwFlags) & WHDR_DONE) != 0;
}

} // namespace

int openWaveOutput(int32_t channels, int32_t sampleRate, int32_t samplesPerBuffer)
{
    ResetEvent(deviceEvent());
    HWAVEOUT opened = nullptr;
    int bits = 16;
    MMRESULT result = openDevice(opened, channels, sampleRate, bits);
    if (result != MMSYSERR_NOERROR) {
        bits = 8;
        result = openDevice(opened, channels, sampleRate, bits);
    }
    if (result != MMSYSERR_NOERROR) {
        showWaveError(result);
        showDeviceReport();
        return -1;
    }
    {
        // A pause pressed before the device was open still holds.
        const std::lock_guard lock(deviceLock);
        device = opened;
        if (paused)
            waveOutPause(device);
    }
    const size_t bytes = static_cast<size_t>(bits / 8) * static_cast<size_t>(samplesPerBuffer);
    for (WaveBuffer& buffer : buffers)
        if (!prepareBuffer(opened, buffer, bytes))
            return -1;
    return bits;
}

void closeWaveOutput()
{
    HWAVEOUT closing = nullptr;
    {
        const std::lock_guard lock(deviceLock);
        closing = device;
        device = nullptr;
    }
    if (!closing)
        return;
    waveOutReset(closing);
    for (WaveBuffer& buffer : buffers) {
        if (buffer.prepared)
            waveOutUnprepareHeader(closing, &buffer.header, sizeof buffer.header);
        std::free(buffer.data);
        buffer = WaveBuffer{};
    }
    waveOutClose(closing);
}

bool showWaveError(MMRESULT result)
{
    if (result == MMSYSERR_NOERROR)
        return false;
    char text[256] = "";
    waveOutGetErrorTextA(result, text, sizeof text);
    MessageBoxA(nullptr, text, "waveOut Error", MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    return true;
}

void pauseWaveOutput()
{
    const std::lock_guard lock(deviceLock);
    if (device)
        waveOutPause(device);
}

void resumeWaveOutput()
{
    {
        const std::lock_guard lock(deviceLock);
        if (device)
            waveOutRestart(device);
    }
    wakePlayer(); // a buffer held back during the pause goes out now
}

bool waitForFreeBuffer(int index, const std::atomic<bool>& stop)
{
    for (;;) {
        if (stop)
            return false;
        if (isDone(buffers[index].header))
            return true;
        WaitForSingleObject(deviceEvent(), kWaitSliceMs);
    }
}

uint8_t* waveBufferData(int index) { return buffers[index].data; }

QueueResult queueWaveBuffer(int index, uint32_t bytes, const std::atomic<bool>& stop)
{
    WAVEHDR& header = buffers[index].header;
    header.dwBufferLength = bytes;
    for (;;) {
        if (stop)
            return QueueResult::stopped;
        std::optional<MMRESULT> result;
        {
            // Under the lock a pause cannot come between the look at the flag and the write.
            const std::lock_guard lock(deviceLock);
            if (!paused)
                result = waveOutWrite(device, &header, sizeof header);
        }
        if (result)
            return showWaveError(*result) ? QueueResult::failed : QueueResult::queued;
        WaitForSingleObject(deviceEvent(), kWaitSliceMs);
    }
}

void wakePlayer() { SetEvent(deviceEvent()); }

} // namespace zarrow::win
