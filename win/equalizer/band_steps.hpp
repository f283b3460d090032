#pragma once
// How an equalizer band setting follows its trackbar. A trackbar runs from position 0 at the
// top to 29 at the bottom and shows the value 29 - position, so that raising the thumb raises
// the band. The window follows the trackbar's own moves by these rules instead of reading the
// position back, except for thumb requests, which carry it.

#include <cstdint>

namespace zarrow::win {

inline constexpr uint8_t kBandTop = 29;      // the highest value a trackbar shows
inline constexpr uint8_t kBandDefault = 26;  // neutral with a channel level of 26
inline constexpr int kBandPageSize = 5;

inline int trackbarPosition(uint8_t value) { return kBandTop - value; }

// The band value after a trackbar request (TB_LINEUP ... TB_ENDTRACK): line steps of 1 that
// stop at 29 and 0, page steps of 5 limited to 29 and 0, the thumb's position for the thumb
// requests, 29 and 0 for top and bottom, no change for anything else. A stored value above 29
// (possible only through the registry) is left by line up and brought to 29 or 0 by the page
// steps.
uint8_t bandAfterRequest(uint8_t value, int request, int thumbPosition);

} // namespace zarrow::win
