/*
 * Wraps a libpulse threaded main loop, its context and one playback stream. connect builds the
 * loop and context, starts the loop under its lock, and waits until the context is ready. From
 * then on the loop thread runs the callbacks, which only record state and signal the loop, so a
 * thread sleeping in wait() under the lock wakes up and looks again. A repeating timer and the
 * optional input watch add more wakeups. SoundStream's constructor waits for its stream in the
 * same way.
 */
#include "cli/play/sound_server.hpp"

#include <unistd.h>

namespace zr {

namespace {

// Period of the timer that wakes wait() when nothing else happens: 250000 µs, four wakeups a
// second.
constexpr pa_usec_t kTickMicroseconds = 250000;
// What the server keeps ahead of what is heard: enough against a busy machine, short enough
// that a change of file is heard at once.
constexpr pa_usec_t kBufferMicroseconds = 500000;

std::string errorText(pa_context* context) { return pa_strerror(pa_context_errno(context)); }

} // namespace

std::unique_ptr<SoundServer> SoundServer::connect(std::string& reason)
{
    // On an early return the unique_ptr drops the server, and the destructor frees only the
    // members already made, since each starts null.
    std::unique_ptr<SoundServer> server(new SoundServer);
    server->loop_ = pa_threaded_mainloop_new();
    if (server->loop_ == nullptr) {
        reason = "the sound library could not start";
        return nullptr;
    }
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(server->loop_);
    server->context_ = pa_context_new(api, "zr");
    if (server->context_ == nullptr) {
        reason = "the sound library could not start";
        return nullptr;
    }
    pa_context_set_state_callback(server->context_, onContextState, server.get());
    if (pa_context_connect(server->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        reason = errorText(server->context_);
        return nullptr;
    }
    // The lock is taken before the loop starts, so the state callback cannot run until this thread
    // sleeps in wait(), which releases the lock while asleep.
    ServerLock lock(*server);
    if (pa_threaded_mainloop_start(server->loop_) < 0) {
        reason = "the sound library could not start";
        return nullptr;
    }
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(server->context_);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            reason = errorText(server->context_);
            return nullptr; // the lock is released before the server goes
        }
        pa_threaded_mainloop_wait(server->loop_);
    }
    server->tick_ = pa_context_rttime_new(server->context_, pa_rtclock_now() + kTickMicroseconds, onTick, server.get());
    return server;
}

SoundServer::~SoundServer()
{
    // Stopping the loop first keeps callbacks from running while the events and the context are
    // freed below.
    if (loop_ != nullptr)
        pa_threaded_mainloop_stop(loop_);
    // api is null only when loop_ is, and then input_ and tick_ are null too, because both are
    // made from the loop.
    pa_mainloop_api* api = loop_ != nullptr ? pa_threaded_mainloop_get_api(loop_) : nullptr;
    if (input_ != nullptr)
        api->io_free(input_);
    if (tick_ != nullptr)
        api->time_free(tick_);
    if (context_ != nullptr) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_ != nullptr)
        pa_threaded_mainloop_free(loop_);
}

void SoundServer::lock() { pa_threaded_mainloop_lock(loop_); }
void SoundServer::unlock() { pa_threaded_mainloop_unlock(loop_); }
void SoundServer::wait() { pa_threaded_mainloop_wait(loop_); }

std::vector<char> SoundServer::takeInput(int fd)
{
    // The descriptor is watched from the first call on; later calls only collect the bytes
    // gathered since.
    if (input_ == nullptr) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        input_ = api->io_new(api, fd, PA_IO_EVENT_INPUT, onInput, this);
    }
    std::vector<char> bytes;
    // The swap hands over the gathered bytes and leaves an empty buffer, to which the loop thread
    // appends under the same lock.
    bytes.swap(inputBytes_);
    return bytes;
}

std::string SoundServer::failure() const
{
    return PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) ? std::string() : errorText(context_);
}

void SoundServer::onContextState(pa_context*, void* server)
{
    pa_threaded_mainloop_signal(static_cast<SoundServer*>(server)->loop_, 0);
}

void SoundServer::onTick(pa_mainloop_api*, pa_time_event* event, const struct timeval*, void* server)
{
    auto* self = static_cast<SoundServer*>(server);
    pa_context_rttime_restart(self->context_, event, pa_rtclock_now() + kTickMicroseconds);
    pa_threaded_mainloop_signal(self->loop_, 0);
}

// Reads the bytes here, on the loop's thread, so that the descriptor does not stay readable.
void SoundServer::onInput(pa_mainloop_api* api, pa_io_event* event, int fd, pa_io_event_flags_t, void* server)
{
    auto* self = static_cast<SoundServer*>(server);
    char bytes[64];
    const ssize_t count = ::read(fd, bytes, sizeof bytes);
    if (count > 0) {
        self->inputBytes_.insert(self->inputBytes_.end(), bytes, bytes + count);
    } else if (count == 0) {
        // A read of 0 bytes is end of input.
        api->io_enable(event, PA_IO_EVENT_NULL); // the terminal went away: no more keys
    }
    pa_threaded_mainloop_signal(self->loop_, 0);
}

SoundStream::SoundStream(SoundServer& server, int32_t rate, int32_t channels, const std::string& name, std::string& reason)
    : server_(server), rate_(rate)
{
    const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(rate), static_cast<uint8_t>(channels)};
    if (!pa_sample_spec_valid(&spec)) {
        reason = std::to_string(rate) + " Hz is not a rate it plays";
        return;
    }
    stream_ = pa_stream_new(server.context(), name.c_str(), &spec, nullptr);
    if (stream_ == nullptr) {
        reason = errorText(server.context());
        return;
    }
    pa_stream_set_state_callback(stream_, onState, this);
    pa_stream_set_write_callback(stream_, onRequest, this);
    pa_buffer_attr buffer{};
    // -1 leaves these values to the server; only tlength, the target fill, is set. For example,
    // 500000 µs at 44100 Hz stereo is 44100 × 2 × 2 × 0.5 = 88200 bytes.
    buffer.maxlength = static_cast<uint32_t>(-1);
    buffer.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kBufferMicroseconds, &spec));
    buffer.prebuf = static_cast<uint32_t>(-1);
    buffer.minreq = static_cast<uint32_t>(-1);
    buffer.fragsize = static_cast<uint32_t>(-1);
    // With ADJUST_LATENCY the server treats tlength as the overall latency; interpolation and
    // automatic timing updates let get_latency answer between updates.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
        reason = errorText(server.context());
        return;
    }
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(state)) {
            reason = errorText(server.context());
            return;
        }
        server.wait();
    }
    ready_ = true;
}

SoundStream::~SoundStream()
{
    if (stream_ == nullptr)
        return;
    // A pending drain has this object as its callback data, so it is cancelled before the stream
    // goes.
    cancelDrain();
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)))
        pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
}

std::string SoundStream::failure() const
{
    return PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) ? std::string() : errorText(server_.context());
}

size_t SoundStream::writableBytes() const
{
    const size_t bytes = pa_stream_writable_size(stream_);
    // pa_stream_writable_size gives (size_t)-1 on error; that becomes 0, so callers just write
    // nothing.
    return bytes == static_cast<size_t>(-1) ? 0 : bytes;
}

bool SoundStream::write(const void* bytes, size_t count)
{
    return pa_stream_write(stream_, bytes, count, nullptr, 0, PA_SEEK_RELATIVE) == 0;
}

void SoundStream::pause(bool paused)
{
    if (pa_operation* operation = pa_stream_cork(stream_, paused ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(operation);
}

void SoundStream::flush()
{
    cancelDrain();
    if (pa_operation* operation = pa_stream_flush(stream_, nullptr, nullptr))
        pa_operation_unref(operation);
}

void SoundStream::startDrain()
{
    // Starts at most one drain; once it has finished, drained_ stays true until cancelDrain resets
    // it, so the same drain is not started again.
    if (drain_ == nullptr && !drained_)
        drain_ = pa_stream_drain(stream_, onDrained, this);
}

void SoundStream::cancelDrain()
{
    if (drain_ != nullptr) {
        pa_operation_cancel(drain_);
        pa_operation_unref(drain_);
        drain_ = nullptr;
    }
    drained_ = false;
}

std::optional<int64_t> SoundStream::unplayedFrames() const
{
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &latency, &negative) < 0)
        return std::nullopt;
    // A negative latency counts as nothing left to hear.
    if (negative)
        return 0;
    // Microseconds to frames: 250000 µs at 44100 Hz gives 11025 frames.
    return static_cast<int64_t>(latency * static_cast<pa_usec_t>(rate_) / 1000000);
}

void SoundStream::onState(pa_stream*, void* self)
{
    pa_threaded_mainloop_signal(static_cast<SoundStream*>(self)->server_.loop(), 0);
}

void SoundStream::onRequest(pa_stream*, size_t, void* self)
{
    pa_threaded_mainloop_signal(static_cast<SoundStream*>(self)->server_.loop(), 0);
}

void SoundStream::onDrained(pa_stream*, int, void* self)
{
    auto* stream = static_cast<SoundStream*>(self);
    if (stream->drain_ != nullptr) {
        pa_operation_unref(stream->drain_);
        stream->drain_ = nullptr;
    }
    stream->drained_ = true;
    pa_threaded_mainloop_signal(stream->server_.loop(), 0);
}

} // namespace zr
