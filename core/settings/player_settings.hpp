#pragma once
// The one settings record, grouped as the registry stores it, with its defaults.

#include <array>
#include <cstdint>

namespace zarrow {

inline constexpr int32_t kUseDefaultPosition = static_cast<int32_t>(0x80000000u); // system places the window

struct PlayerSettings {
    struct Equalizer {
        std::array<uint8_t, 11> bands{26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26}; // 0,1: channel levels; 2..10: points
        int32_t show = 1;
        int32_t x = 200;
        int32_t y = 100;
    } equalizer;
    struct Playlist {
        int32_t show = 1;
        int32_t x = 50;
        int32_t y = 170;
        int32_t infiniteLoop = 0;
        int32_t randomPlay = 0;
        int32_t selectedOnly = 0;
    } playlist;
    struct Output {
        uint8_t speed = 2;    // 0 = 11025, 1 = 22050, 2 = 44100 Hz
        uint8_t priority = 0; // 0 Normal, 1 High, 2 Highest
        uint8_t downmixToMono = 0;
    } output;
    struct File {
        uint8_t unpackToFile = 0;
        uint8_t fileType = 0; // 0 "Original", 1 ".WAV 8bit", 2 ".WAV 16bit", 3 ".AU"
        uint8_t askName = 0;
    } file;
    struct Main {
        int32_t x = kUseDefaultPosition;
        int32_t y = 0;
    } main;
};

} // namespace zarrow
