#pragma once
// Constant tables of the decoder: sines, extra-bits bases, gains, band layouts and noise phasors.

#include <array>
#include <cstdint>

namespace zarrow::decoder {

// floor(4096·sin(πi/256)) for i = 0..128: a quarter period of the sine.
extern const std::array<int16_t, 129> kQuarterSine;

// One full sine period of amplitude 4096 over 512 steps, built from kQuarterSine by symmetry;
// entry (k + 128) mod 512 is the cosine of entry k.
extern const std::array<int16_t, 512> kSineTable;

// Time windows of atoms: row L holds 2^(5-L) - 1 values,
// kSineTable[((k + 1)·2^(L+3)) mod 512], a sine bump over 2^(5-L) rows without its zero ends.
inline constexpr int kAtomResolutions = 5;
inline constexpr int kLongestAtomWindow = 31;
extern const std::array<std::array<int32_t, kLongestAtomWindow>, kAtomResolutions> kAtomWindow;

// Symbol s coded with extra bits stands for kExtraBase[s] .. kExtraBase[s] + 2^(s/4) - 1:
// kExtraBase[0] = 0, kExtraBase[s] = kExtraBase[s - 1] + 2^((s - 1) / 4).
inline constexpr int kExtraSymbols = 64;
extern const std::array<int32_t, kExtraSymbols> kExtraBase;
// One past the largest value symbols 0..63 can code (262139).
inline constexpr int32_t kBeyondExtraRange = 262140;

// Amplitudes of levels 0..3; each further four levels shift left by 2 (about √2 per level).
inline constexpr std::array<int32_t, 4> kGainMantissa{304, 430, 608, 860};
inline constexpr int kMaxLevel = 39;

// The amplitude of row k of an atom of resolution L and level x: (gain · kAtomWindow[L][k]) >> 12
// formed in 64 bits, at index [L][x · kLongestAtomWindow + k].
extern const std::array<std::array<int32_t, (kMaxLevel + 1) * kLongestAtomWindow>, kAtomResolutions> kAtomAmplitude;

// Band layouts: ascending bin edges at the 256-bin resolution. Band i spans edge i up to
// (not including) edge i + 2 and peaks at edge i + 1.
inline constexpr int kBandLayouts = 5;
inline constexpr int kMaxBands = 19;
inline constexpr std::array<int, kBandLayouts> kBandCount{19, 14, 11, 9, 4};
extern const std::array<std::array<int16_t, kMaxBands + 2>, kBandLayouts> kBandEdges;

// Noise phasor components, 256 standing for 1.0: sixteen angles of the first quadrant.
extern const std::array<int16_t, 16> kPhaseSin16;
extern const std::array<int16_t, 16> kPhaseCos16;

} // namespace zarrow::decoder
