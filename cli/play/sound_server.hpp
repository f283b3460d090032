#pragma once
// The connection to the sound server through libpulse's threaded main loop, and one playback
// stream on it. The main loop runs on a thread of its own; the player's thread holds the loop's
// lock while it uses the server (ServerLock) and sleeps in wait() until something happens: the
// stream wants data, a drain finished, a key arrived, the server failed, or a tick (4 a second)
// passed, so the status line and an interrupt are looked at regularly.

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zr {

class SoundServer {
public:
    // Connects to the user's server (never starting one). On failure returns null and sets
    // `reason`.
    static std::unique_ptr<SoundServer> connect(std::string& reason);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    void lock();
    void unlock();
    // With the lock held: sleeps until one of the events above.
    void wait();

    // With the lock held: bytes that arrived on this descriptor (a terminal) since the last call;
    // it is watched from the first call on.
    std::vector<char> takeInput(int fd);

    // Why the connection failed, empty while it works.
    std::string failure() const;

    pa_context* context() const { return context_; }
    pa_threaded_mainloop* loop() const { return loop_; }

private:
    SoundServer() = default;
    static void onContextState(pa_context* context, void* server);
    static void onTick(pa_mainloop_api* api, pa_time_event* event, const struct timeval* time, void* server);
    static void onInput(pa_mainloop_api* api, pa_io_event* event, int fd, pa_io_event_flags_t flags, void* server);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* tick_ = nullptr;
    pa_io_event* input_ = nullptr;
    std::vector<char> inputBytes_;
};

// Holds the main loop's lock for a scope.
class ServerLock {
public:
    explicit ServerLock(SoundServer& server) : server_(server) { server_.lock(); }
    ~ServerLock() { server_.unlock(); }
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

private:
    SoundServer& server_;
};

// A 16-bit playback stream. Every call is made with the server's lock held.
class SoundStream {
public:
    // Connects a stream named `name` and waits until it is ready; on failure `reason` is set
    // and ready() is false.
    SoundStream(SoundServer& server, int32_t rate, int32_t channels, const std::string& name, std::string& reason);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    bool ready() const { return ready_; }
    // Why the stream failed, empty while it works.
    std::string failure() const;

    size_t writableBytes() const;
    bool write(const void* bytes, size_t count);

    void pause(bool paused);
    // Drops what the server holds and has not played (a seek); cancels a drain.
    void flush();
    // Plays what the server holds to its end; drained() tells when that happened.
    void startDrain();
    bool draining() const { return drain_ != nullptr; }
    bool drained() const { return drained_; }

    // Sample frames written but not yet heard; nothing until the server's timing tells.
    std::optional<int64_t> unplayedFrames() const;

private:
    static void onState(pa_stream* stream, void* self);
    static void onRequest(pa_stream* stream, size_t bytes, void* self);
    static void onDrained(pa_stream* stream, int success, void* self);
    void cancelDrain();

    SoundServer& server_;
    pa_stream* stream_ = nullptr;
    pa_operation* drain_ = nullptr;
    bool ready_ = false;
    bool drained_ = false;
    int32_t rate_;
};

} // namespace zr
