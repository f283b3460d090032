/*
 * Plays one file through the sound server until it ends, the user moves on, or playback fails.
 * playFile reads the file whole, opens the decoder, and opens a server stream at the file's rate
 * and channel count. It then loops under the server's lock: it reads keys, checks both failures,
 * has FilePlayback write as much decoded sound as the stream takes, shows the status, and waits.
 * FilePlayback keeps two counts: how far samples were written, and where playback started. From
 * these and the server's unplayed count it works out what is being heard.
 */
#include "cli/play/file_player.hpp"

#include <algorithm>
#include <unistd.h>
#include <vector>

#include "cli/input_file.hpp"
#include "cli/messages.hpp"
#include "cli/play/key_input.hpp"
#include "core/shell/status_text.hpp"

namespace zr {

namespace {

// At 44,100 Hz one step is 220,500 samples per channel.
constexpr int64_t kSeekSeconds = 5;

// One file's playback: the decoded stream, the server's stream, and where the two stand.
class FilePlayback {
public:
    FilePlayback(zarrow::PcmStream& pcm, SoundStream& out, SoundServer& server)
        : pcm_(pcm), out_(out), server_(server), frameBytes_(2 * static_cast<size_t>(pcm.format().channels)),
          written_(pcm.position()), start_(pcm.position())
    {
    }

    // Writes decoded samples while the server takes them; decodes (without the server's lock)
    // when the block in hand is used up. At the end of the stream, asks the server to drain.
    void fill()
    {
        // Room is rounded down to whole frames: 1,023 writable bytes in stereo (4 bytes a frame)
        // give 1,020. It is measured again after every write.
        for (size_t room = out_.writableBytes() / frameBytes_ * frameBytes_; room > 0;
             room = out_.writableBytes() / frameBytes_ * frameBytes_) {
            if (offset_ == blockBytes()) {
                if (pcm_.atEnd())
                    break;
                // The lock is taken back before out_ is touched again.
                server_.unlock();
                block_ = pcm_.nextBlock();
                server_.lock();
                offset_ = 0;
                // An empty block before the end leaves the rest to the next call of fill.
                if (block_.empty())
                    break;
            }
            const size_t count = std::min(room, blockBytes() - offset_);
            out_.write(reinterpret_cast<const uint8_t*>(block_.data()) + offset_, count);
            offset_ += count;
            written_ += static_cast<int64_t>(count / frameBytes_);
        }
        // Draining starts only once the last block is written in full, not merely decoded.
        if (offset_ == blockBytes() && pcm_.atEnd())
            out_.startDrain();
    }

    // Starts again at the frame holding this sample; false when memory ran out.
    bool seek(int64_t sample)
    {
        bool ok = true;
        // The returned frame start may lie before sample; both counts restart there, the old block
        // is dropped so the next fill decodes from it, and queued sound is flushed.
        written_ = start_ = pcm_.seekToSample(sample, ok);
        block_ = {};
        offset_ = 0;
        out_.flush();
        return ok;
    }

    // The sample per channel being heard: where playback started until the server tells more.
    int64_t heard() const
    {
        const std::optional<int64_t> unplayed = out_.unplayedFrames();
        // Heard is written minus unplayed, kept between start and written. With written 10,000 and
        // unplayed 3,000 that is 7,000; an unplayed count of 12,000 from before a seek would give
        // -2,000 and is raised to start.
        return unplayed ? std::clamp(written_ - *unplayed, start_, written_) : start_;
    }

private:
    // A block is counted in 16-bit samples, two bytes each.
    size_t blockBytes() const { return block_.size() * 2; }

    zarrow::PcmStream& pcm_;
    SoundStream& out_;
    SoundServer& server_;
    const size_t frameBytes_;
    std::span<const int16_t> block_;
    size_t offset_ = 0;   // bytes of block_ written
    int64_t written_;     // the sample per channel that the next write starts with
    int64_t start_;       // where playback last started (0 or a seek's frame)
};

PlayResult failedWith(const std::string& path, const std::string& reason)
{
    return {PlayEnd::failed, printable(path) + ": " + reason};
}

} // namespace

PlayResult playFile(const std::string& path, const zarrow::PcmRequest& request, PlayerContext& context)
{
    const auto bytes = readWholeFile(path);
    if (!bytes)
        return {PlayEnd::failed, printable(cantOpenFile(path))};
    zarrow::PcmStream pcm;
    if (const std::string reason = pcm.open(*bytes, request); !reason.empty())
        return failedWith(path, reason);
    const zarrow::OutputFormat& format = pcm.format();
    // A rate of zero or less cannot be played, and the seek step is also derived from the rate.
    if (format.sampleRate <= 0)
        return failedWith(path, headerFailure(zarrow::HeaderResult::BadFormat));

    const std::string name = printable(path);
    PlayStatus status{name, context.index, context.count, 0, format.sampleFrames, format.sampleRate,
                      zarrow::formatBitRate(pcm.info().streamBytes, pcm.info().sampleRate, pcm.frameCount(),
                                            int64_t{1} << (pcm.info().streamRateShift + 13)),
                      false};

    // Held for the whole loop; fill lets it go only while it decodes.
    ServerLock lock(context.server);
    std::string reason;
    SoundStream out(context.server, format.sampleRate, format.channels, name, reason);
    if (!out.ready()) {
        // A lost server is reported as such, before the stream's own reason.
        if (std::string lost = context.server.failure(); !lost.empty())
            return {PlayEnd::serverLost, lost};
        return failedWith(path, "The sound server cannot play it: " + reason);
    }
    FilePlayback playback(pcm, out, context.server);
    for (;;) {
        if (context.interrupted.load())
            return {PlayEnd::interrupted, {}};
        if (context.keys)
            for (const Key key : parseKeys(context.keyRest, context.server.takeInput(STDIN_FILENO))) {
                switch (key) {
                case Key::pause:
                    status.paused = !status.paused;
                    out.pause(status.paused);
                    break;
                case Key::back:
                case Key::forward: {
                    const int64_t step = kSeekSeconds * format.sampleRate;
                    // Seeks count from what is heard, not what is written. Heard at 100,000 with a
                    // 220,500 step back gives -120,500, which is raised to 0; a target at or past
                    // the end moves on to the next file.
                    const int64_t target = playback.heard() + (key == Key::forward ? step : -step);
                    if (target >= format.sampleFrames)
                        return {PlayEnd::nextFile, {}};
                    if (!playback.seek(std::max<int64_t>(target, 0)))
                        return failedWith(path, "Sorry, not enough memory to play");
                    break;
                }
                case Key::previousFile: return {PlayEnd::previousFile, {}};
                case Key::nextFile: return {PlayEnd::nextFile, {}};
                case Key::quit: return {PlayEnd::quit, {}};
                }
            }
        // Failures are checked before fill, so nothing more is written to a lost server.
        if (std::string lost = context.server.failure(); !lost.empty())
            return {PlayEnd::serverLost, lost};
        if (std::string lost = out.failure(); !lost.empty())
            return {PlayEnd::serverLost, lost};
        playback.fill();
        if (out.drained())
            return {PlayEnd::finished, {}};
        status.position = playback.heard();
        context.status.show(status);
        // Each return from the wait runs another round: keys, failures, fill and status.
        context.server.wait();
    }
}

} // namespace zr
