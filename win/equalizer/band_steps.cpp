/*
 * Turns one trackbar request into a new band value without reading the trackbar back.
 */
#include "win/equalizer/band_steps.hpp"

#include <windows.h>
#include <commctrl.h>

namespace zarrow::win {

uint8_t bandAfterRequest(uint8_t value, int request, int thumbPosition)
{
    switch (request) {
    // Values up to 28 step up by one; 29 and any larger stored value stay.
    case TB_LINEUP: return value <= kBandTop - 1 ? static_cast<uint8_t>(value + 1) : value;
    case TB_LINEDOWN: return value > 0 ? static_cast<uint8_t>(value - 1) : value;
    // For example, 27 + 5 = 32 passes the top and gives 29.
    case TB_PAGEUP: return value + kBandPageSize > kBandTop ? kBandTop : static_cast<uint8_t>(value + kBandPageSize);
    case TB_PAGEDOWN: {
        // Byte arithmetic: a step below 0 wraps above 29 and means the bottom.
        const auto lowered = static_cast<uint8_t>(value - kBandPageSize);
        return lowered > kBandTop ? 0 : lowered;
    }
    case TB_THUMBPOSITION:
    case TB_THUMBTRACK: {
        // Positions are inverted: a thumb at 4 gives 25, and a position outside 0..29 is clamped.
        const int chosen = kBandTop - thumbPosition;
        return static_cast<uint8_t>(chosen < 0 ? 0 : chosen > kBandTop ? kBandTop : chosen);
    }
    case TB_TOP: return kBandTop;
    case TB_BOTTOM: return 0;
    default: return value;
    }
}

} // namespace zarrow::win
