#pragma once
// The Equalizer: a tool window with nine vertical trackbars, one per control point of the
// decoder's equalizer from the lowest frequency (left) to half the output rate (right), and a
// Reset button. Every change goes into the settings and, through onBandsChanged, into the
// decoder at once.

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>

#include "core/settings/player_settings.hpp"

namespace zarrow::win {

// Ids: the Reset button, and the trackbars 152..160 for settings bands 2..10.
inline constexpr int kEqualizerResetId = 201;
inline constexpr int kFirstBandTrackbarId = 152;
inline constexpr int kLastBandTrackbarId = 160;

class EqualizerWindow {
public:
    using BandsChanged = std::function<void(const std::array<uint8_t, 11>& bands)>;

    // settings: the equalizer's entries, kept by the owner for the whole program.
    EqualizerWindow(PlayerSettings::Equalizer& settings, BandsChanged onBandsChanged)
        : settings_(settings), onBandsChanged_(std::move(onBandsChanged))
    {
    }

    // Registers the "ZR_Equalizer" class.
    static void registerClass();
    // Creates the window, owned by owner, at its stored place when its `show` setting is on.
    void createIfShown(HWND owner);
    // The Window menu's command: `show` becomes 1; an open window is brought to the foreground,
    // else it is created.
    void show(HWND owner);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onCreate(HWND window);
    void onReset();
    void onTrackbar(HWND bar, int request, int thumbPosition);

    PlayerSettings::Equalizer& settings_;
    BandsChanged onBandsChanged_;
    std::array<HWND, kLastBandTrackbarId - kFirstBandTrackbarId + 1> trackbars_{};
};

} // namespace zarrow::win
