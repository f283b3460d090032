#pragma once
// Files the player is given in the tests, written once into a folder of their own.

#include <string>

namespace zarrow::gui {

struct Fixtures {
    std::string folder;       // ends with a backslash
    std::string valid;        // a stereo 44100 Hz file
    std::string hundredFrames; // 1,000,000 stream bytes at 44100 Hz in 100 frames of 32768 samples
    std::string rateZero;     // a header that gives a sample rate of 0
    std::string blankFolder;  // a folder whose name holds a blank
    std::string validInBlankFolder; // "valid one.zr" in that folder
    std::string notRiff;      // a text file
    std::string version2;     // a Zarrow header of version 2
    std::string empty;        // no bytes at all
    std::string missing;      // a name with no file behind it
};

const Fixtures& fixtures();

} // namespace zarrow::gui
