/*
 * Builds the status text: "No file" when no channels are known. Otherwise it gives the name
 * followed by lines for rate, channel layout, bit rate, duration and position, shortening the name
 * from the front so the whole fits kStatusTextRoom.
 */
#include "core/shell/status_readout.hpp"

#include "core/shell/status_text.hpp"

namespace zarrow {

std::string channelName(int32_t channels)
{
    switch (channels) {
    case 1: return "mono";
    case 2: return "stereo";
    default: return std::to_string(channels) + " channels";
    }
}

std::string statusText(const StatusValues& v)
{
    if (v.channels == 0)
        return "No file";

    std::string details = "\n";
    details += std::to_string(v.sampleRate) + "Hz   " + channelName(v.channels) + "   ";
    details += formatBitRate(v.streamBytes, v.sampleRate, v.frameCount, v.streamFrameLength) + "kbit/sec\n";
    details += formatDuration(v.frameCount, v.streamFrameLength, v.sampleRate) + "\nPosition\t: ";
    details += formatPosition(v.nextFrame, v.streamFrameLength, v.sampleRate) + "\n";

    constexpr std::string_view ellipsis = "...";
    std::string_view name = v.name;
    if (name.size() + details.size() <= kStatusTextRoom)
        return std::string(name) + details;
    // room is what is left after the details and the ellipsis; the name's last room characters are
    // kept behind "...", so the end of a long path stays visible.
    const size_t room = kStatusTextRoom - details.size() - ellipsis.size();
    return std::string(ellipsis) + std::string(name.substr(name.size() - room)) + details;
}

} // namespace zarrow
