#pragma once
// Synthesis: each spectrum row of W bins becomes N = 2W samples through an inverse real
// transform (a fixed-point fast Hartley transform); rows lie W samples apart and are added
// into the output block (50 % overlap, no window).
//
// Fixed point: twiddles and √2 are in units of 1/4096; each product with a sample value is
// formed in 64 bits, shifted right arithmetically by 12 and truncated to 32 bits, on its own.
// Sums wrap at 32 bits.

#include <cstdint>

namespace zarrow::decoder {

inline constexpr int kMaxTransformSize = 512;

// H[k] = Σ x[m]·(cos(2πmk/n) + sin(2πmk/n)), in place; n = 4, 8, ..., 512.
void hartleyTransform(int32_t* x, int n);

// Halves the pairs (x[i], x[n - i]) into their sum and difference (each half truncated toward
// zero), then transforms: with a row laid out as in synthesizeRow the result is
// S0 + Σ (Sk·cos(2πkn/N) + Ck·sin(2πkn/N)), unnormalised.
void inverseRealTransform(int n, int32_t* x);

// Adds the samples of one row (re: W cosine coefficients, im: W sine coefficients, im[0]
// unused) into `out`, sample n going to out[n·channels]; scratch holds 2W values.
void synthesizeRow(const int32_t* re, const int32_t* im, int binCount, int32_t* out, int channels, int32_t* scratch);

} // namespace zarrow::decoder
