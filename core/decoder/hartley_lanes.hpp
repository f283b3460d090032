#pragma once
// The synthesis transform written once for any number of lanes: a lane type carries one value
// of each of several rows side by side, so a group of rows goes through the transform together
// with every operation done on all of them at once. Each lane computes exactly what the
// one-row transform computes. Included by the synthesis files only (the vector ones compile it
// for their instruction set).
//
// A lane type provides: V (the values), kCount (rows per group), add, sub (wrapping at 32 bits)
// and twiddle(c, x) = (x·c) >> 12 formed in 64 bits, truncated to 32, per value.
//
// Every header this one needs is included by the vector files before they switch on their
// instruction set, so that only the code below is compiled for it.

#include <cstddef>
#include <cstdint>

#include "core/decoder/bit_reversal.hpp"
#include "core/decoder/tables.hpp"

namespace zarrow::decoder {

namespace lanes {

constexpr int32_t kSqrt2 = 5792; // √2 · 4096

// The transform of already bit-reversed input, in place.
template <class Lane, int N>
inline void hartleyReversed(typename Lane::V* x)
{
    using V = typename Lane::V;
    constexpr int kLog2 = N == 4 ? 2 : N == 8 ? 3 : N == 16 ? 4 : N == 32 ? 5 : N == 64 ? 6 : N == 128 ? 7 : N == 256 ? 8 : 9;
    static_assert((1 << kLog2) == N && N >= 4 && N <= 512);
    if constexpr (kLog2 % 2 == 0) {
        for (int f = 0; f < N; f += 4) {
            const V f0 = Lane::add(x[f], x[f + 1]), f1 = Lane::sub(x[f], x[f + 1]);
            const V f2 = Lane::add(x[f + 2], x[f + 3]), f3 = Lane::sub(x[f + 2], x[f + 3]);
            x[f] = Lane::add(f0, f2);
            x[f + 1] = Lane::add(f1, f3);
            x[f + 2] = Lane::sub(f0, f2);
            x[f + 3] = Lane::sub(f1, f3);
        }
    } else {
        for (int f = 0; f < N; f += 8) {
            const V s1 = Lane::add(x[f], x[f + 1]), c1 = Lane::sub(x[f], x[f + 1]);
            const V s2 = Lane::add(x[f + 2], x[f + 3]), c2 = Lane::sub(x[f + 2], x[f + 3]);
            const V s3 = Lane::add(x[f + 4], x[f + 5]), c3 = Lane::sub(x[f + 4], x[f + 5]);
            const V s4 = Lane::add(x[f + 6], x[f + 7]), c4 = Lane::sub(x[f + 6], x[f + 7]);
            const V f0 = Lane::add(s1, s2), f1 = Lane::sub(s1, s2);
            const V g0 = Lane::add(c1, c2), g1 = Lane::sub(c1, c2);
            const V f2 = Lane::add(s3, s4), f3 = Lane::sub(s3, s4);
            const V g2 = Lane::twiddle(kSqrt2, c3), g3 = Lane::twiddle(kSqrt2, c4);
            x[f] = Lane::add(f0, f2);
            x[f + 4] = Lane::sub(f0, f2);
            x[f + 2] = Lane::add(f1, f3);
            x[f + 6] = Lane::sub(f1, f3);
            x[f + 1] = Lane::add(g0, g2);
            x[f + 5] = Lane::sub(g0, g2);
            x[f + 3] = Lane::add(g1, g3);
            x[f + 7] = Lane::sub(g1, g3);
        }
    }
    if constexpr (N >= 16) {
        for (int k = kLog2 % 2 + 2;; k += 2) {
            const int k1 = 1 << k, k2 = 2 * k1, k3 = 3 * k1, k4 = 4 * k1, kx = k1 / 2;
            for (int f = 0; f < N; f += k4) {
                const int g = f + kx;
                const V f0 = Lane::add(x[f], x[f + k1]), f1 = Lane::sub(x[f], x[f + k1]);
                const V f2 = Lane::add(x[f + k2], x[f + k3]), f3 = Lane::sub(x[f + k2], x[f + k3]);
                x[f] = Lane::add(f0, f2);
                x[f + k2] = Lane::sub(f0, f2);
                x[f + k1] = Lane::add(f1, f3);
                x[f + k3] = Lane::sub(f1, f3);
                const V g0 = Lane::add(x[g], x[g + k1]), g1 = Lane::sub(x[g], x[g + k1]);
                const V g2 = Lane::twiddle(kSqrt2, x[g + k2]), g3 = Lane::twiddle(kSqrt2, x[g + k3]);
                x[g] = Lane::add(g0, g2);
                x[g + k2] = Lane::sub(g0, g2);
                x[g + k1] = Lane::add(g1, g3);
                x[g + k3] = Lane::sub(g1, g3);
            }
            for (int i = 1; i < kx; ++i) {
                const int t = i * (128 >> k);
                const int32_t c1 = kSineTable[(t + 128) & 511], s1 = kSineTable[t & 511];
                const int32_t c2 = kSineTable[(2 * t + 128) & 511], s2 = kSineTable[(2 * t) & 511];
                for (int f = i; f < N; f += k4) {
                    const int g = f + k1 - 2 * i;
                    V b = Lane::sub(Lane::twiddle(s2, x[f + k1]), Lane::twiddle(c2, x[g + k1]));
                    V a = Lane::add(Lane::twiddle(c2, x[f + k1]), Lane::twiddle(s2, x[g + k1]));
                    const V f0 = Lane::add(x[f], a), f1 = Lane::sub(x[f], a);
                    const V g0 = Lane::add(x[g], b), g1 = Lane::sub(x[g], b);
                    b = Lane::sub(Lane::twiddle(s2, x[f + k3]), Lane::twiddle(c2, x[g + k3]));
                    a = Lane::add(Lane::twiddle(c2, x[f + k3]), Lane::twiddle(s2, x[g + k3]));
                    const V f2 = Lane::add(x[f + k2], a), f3 = Lane::sub(x[f + k2], a);
                    const V g2 = Lane::add(x[g + k2], b), g3 = Lane::sub(x[g + k2], b);
                    b = Lane::sub(Lane::twiddle(s1, f2), Lane::twiddle(c1, g3));
                    a = Lane::add(Lane::twiddle(c1, f2), Lane::twiddle(s1, g3));
                    x[f] = Lane::add(f0, a);
                    x[f + k2] = Lane::sub(f0, a);
                    x[g + k1] = Lane::add(g1, b);
                    x[g + k3] = Lane::sub(g1, b);
                    b = Lane::sub(Lane::twiddle(c1, g2), Lane::twiddle(s1, f3));
                    a = Lane::add(Lane::twiddle(s1, g2), Lane::twiddle(c1, f3));
                    x[g] = Lane::add(g0, a);
                    x[g + k2] = Lane::sub(g0, a);
                    x[f + k1] = Lane::add(f1, b);
                    x[f + k3] = Lane::sub(f1, b);
                }
            }
            if (k4 >= N)
                break;
        }
    }
}

// Synthesizes `rows` rows (a multiple of kCount) of W = N/2 bins into `out` (row s covers sample
// frames s·W .. s·W + N - 1; sample t of the channel at out[t·channels]). The first W samples
// are added to what `out` holds (the tail of the rows before); every later sample is written,
// the last W of them being the tail for what follows. work holds N lane values.
//
// Besides add, sub and twiddle the lane type provides zero, half (division by 2 truncating
// toward zero), loadColumns (kCount consecutive values of kCount rows, one vector per value
// index) and overlapColumns (the reverse for the first and second halves of kCount rows,
// overlapped and written to the output as described above).
template <class Lane, int N>
inline void synthesizeRows(const int32_t* re, const int32_t* im, int rows, int32_t* out, int channels,
                           typename Lane::V* x)
{
    using V = typename Lane::V;
    constexpr int W = N / 2;
    constexpr int K = Lane::kCount;
    constexpr const BitReversal<N>& reversal = kBitReversal<N>;
    for (int first = 0; first < rows; first += K) {
        const int32_t* reRows = re + std::size_t(first) * W;
        const int32_t* imRows = im + std::size_t(first) * W;
        // Halve each pair (i, N - i) into its sum and difference and place it bit-reversed:
        // bins 0..W-1 of the re row, 0 at W, bins W-1..1 of the im row at N-W+1..N-1.
        for (int i0 = 0; i0 < W; i0 += K) {
            V reColumns[K], imColumns[K];
            Lane::loadColumns(reRows + i0, W, reColumns);
            Lane::loadColumns(imRows + i0, W, imColumns);
            for (int m = 0; m < K; ++m) {
                const int i = i0 + m;
                if (i == 0) {
                    x[reversal.index[0]] = reColumns[0];
                    x[reversal.index[W]] = Lane::zero();
                    continue;
                }
                const V a = Lane::half(reColumns[m]), b = Lane::half(imColumns[m]);
                x[reversal.index[i]] = Lane::add(a, b);
                x[reversal.index[N - i]] = Lane::sub(a, b);
            }
        }
        hartleyReversed<Lane, N>(x);
        int32_t* target = out + std::size_t(first) * W * channels;
        for (int n0 = 0; n0 < W; n0 += K)
            Lane::overlapColumns(x + n0, x + W + n0, target + n0 * channels, W * channels, channels);
    }
}

} // namespace lanes
} // namespace zarrow::decoder
