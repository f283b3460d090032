#pragma once
// The Equalizer: a tool window with nine vertical trackbars, one per control point of the
// decoder's equalizer from the lowest frequency (left) to half the output rate (right), and a
// Reset button. Every change goes into the settings and into the playing decoder at once.

#include <windows.h>

namespace zarrow::win {

// Registers the "ZR_Equalizer" class.
void registerEqualizerClass(HINSTANCE instance);

// Ids: the Reset button, and the trackbars 152..160 for settings bands 2..10.
inline constexpr int kEqualizerResetId = 201;
inline constexpr int kFirstBandTrackbarId = 152;
inline constexpr int kLastBandTrackbarId = 160;

} // namespace zarrow::win
