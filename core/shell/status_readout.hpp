#pragma once
// The text of the main window's status display: the open file's name, its sample rate,
// channels and bit rate, its playing time and the position, or "No file".

#include <cstdint>
#include <string>
#include <string_view>

namespace zarrow {

struct StatusValues {
    std::string_view name;     // the name shown for the open file
    int32_t sampleRate = 0;    // the stream's own rate, Hz
    int32_t channels = 0;      // 0 until a header has been read: the display then says "No file"
    int32_t streamBytes = 0;   // size of the compressed stream
    int32_t frameCount = 0;
    int32_t streamFrameLength = 0; // samples per frame at the stream's own rate
    int32_t nextFrame = 0;     // the position: the frame decoded next
};

// The display holds at most this many characters; a longer name is shortened to its end,
// led by "...", so that the file's own name stays readable.
inline constexpr size_t kStatusTextRoom = 255;

// "mono", "stereo", or "<n> channels" for counts a header may claim but no player plays.
std::string channelName(int32_t channels);

// "name\n<rate>Hz   <channels>   <kbit/s>kbit/sec\n<m> min <ss> sec\nPosition\t: <m>:<ss>\n",
// with dashes where the rate or the frame count leave nothing to divide by.
std::string statusText(const StatusValues& values);

} // namespace zarrow
