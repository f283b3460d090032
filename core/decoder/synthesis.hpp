#pragma once
// Synthesis: each spectrum row of W bins becomes N = 2W samples through an inverse real
// transform (a fixed-point fast Hartley transform); rows lie W samples apart and are added
// into the output block (50 % overlap, no window).
//
// Fixed point: twiddles and √2 are in units of 1/4096; each product with a sample value is
// formed in 64 bits, shifted right arithmetically by 12 and truncated to 32 bits, on its own.
// Sums wrap at 32 bits.
//
// Rows are independent, so the frame's rows go through the transform in groups, one row per
// vector lane, where the processor has vector instructions; every path gives the same samples.

#include <array>
#include <cstdint>

namespace zarrow::decoder {

inline constexpr int kMaxTransformSize = 512;
inline constexpr int kMaxLanes = 16;

// H[k] = Σ x[m]·(cos(2πmk/n) + sin(2πmk/n)), in place; n = 4, 8, ..., 512.
void hartleyTransform(int32_t* x, int n);

// Halves the pairs (x[i], x[n - i]) into their sum and difference (each half truncated toward
// zero), then transforms: with a row laid out as in synthesizeRow the result is
// S0 + Σ (Sk·cos(2πkn/N) + Ck·sin(2πkn/N)), unnormalised.
void inverseRealTransform(int n, int32_t* x);

// Adds the samples of one row (re: W cosine coefficients, im: W sine coefficients, im[0]
// unused) into `out`, sample n going to out[n·channels]; scratch holds 2W values.
void synthesizeRow(const int32_t* re, const int32_t* im, int binCount, int32_t* out, int channels, int32_t* scratch);

enum class SynthesisPath {
    kScalar, // one row at a time, any processor
    kAvx2,   // 8 rows at a time
    kAvx512, // 16 rows at a time
};

// Whether this build and processor can take the path; the fastest one that can.
bool synthesisPathAvailable(SynthesisPath path);
SynthesisPath fastestSynthesisPath();

struct SynthesisWork {
    alignas(64) std::array<int32_t, kMaxTransformSize * kMaxLanes> values;
};

// Adds the samples of `rows` consecutive rows (row r at re + r·W and im + r·W, rows a
// multiple of 16) into out: row r covers sample frames r·W .. r·W + 2W - 1, sample t at
// out[t·channels]. W is 64, 128 or 256.
void synthesizeRows(const int32_t* re, const int32_t* im, int binCount, int rows, int32_t* out, int channels,
                    SynthesisWork& work, SynthesisPath path);

} // namespace zarrow::decoder
