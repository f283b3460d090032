/*
 * Turns spectrum rows into samples. synthesizeRow lays out one row's cosine and sine coefficients
 * as a 2W-value Hartley input. inverseRealTransform folds the mirrored pairs and runs the
 * fixed-size transform, and the samples are added into the interleaved output. synthesizeRows
 * instead hands groups of rows to the shared lane template, using ScalarLane or the AVX path the
 * caller chose. fastestSynthesisPath probes the processor once and keeps the answer.
 */
#include "core/decoder/synthesis.hpp"

#include <utility>

#include "core/decoder/bit_reversal.hpp"
#include "core/decoder/hartley_lanes.hpp"
#include "core/decoder/synthesis_paths.hpp"

namespace zarrow::decoder {

namespace {

// One row per "vector" for the shared Hartley template. add and sub go through uint32_t so that
// sums wrap at 32 bits rather than overflowing a signed int. twiddle forms the product in 64 bits
// before the shift: x = 1000 with factor 2896 gives 2896000 >> 12 = 707.
struct ScalarLane {
    using V = int32_t;
    static constexpr int kCount = 1;
    static V add(V a, V b) { return static_cast<V>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
    static V sub(V a, V b) { return static_cast<V>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
    static V twiddle(int32_t factor, V x) { return static_cast<V>((int64_t{x} * factor) >> 12); }
    static V zero() { return 0; }
    // Division truncates toward zero, matching the vector paths' add-sign-bit-then-shift: -3 gives
    // -1 on every path.
    static V half(V x) { return x / 2; }
    static void loadColumns(const int32_t* first, int, V* columns) { columns[0] = first[0]; }
    // The head adds to what out already holds; the tail overwrites the next row's slot, which the
    // following row's head then adds to.
    static void overlapColumns(const V* head, const V* tail, int32_t* out, int rowStride, int)
    {
        out[0] = add(out[0], head[0]);
        out[rowStride] = tail[0];
    }
};

template <int N>
void hartleyOfSize(int32_t* x)
{
    // Bit-reversal permutation in place, swapping only when i > j so each pair is exchanged once;
    // the butterflies that follow expect this order.
    for (int i = 0; i < N; ++i) {
        const int j = kBitReversal<N>.index[i];
        if (i > j)
            std::swap(x[i], x[j]);
    }
    lanes::hartleyReversed<ScalarLane, N>(x);
}

} // namespace

void hartleyTransform(int32_t* x, int n)
{
    switch (n) {
    case 4: hartleyOfSize<4>(x); break;
    case 8: hartleyOfSize<8>(x); break;
    case 16: hartleyOfSize<16>(x); break;
    case 32: hartleyOfSize<32>(x); break;
    case 64: hartleyOfSize<64>(x); break;
    case 128: hartleyOfSize<128>(x); break;
    case 256: hartleyOfSize<256>(x); break;
    case 512: hartleyOfSize<512>(x); break;
    default: break;
    }
}

void inverseRealTransform(int n, int32_t* x)
{
    // Folds each mirrored pair while x[0] and x[n/2] stay as they are: x[i] = 10, x[j] = -4 gives
    // a = 5, b = -2, so x[j] = 7 and x[i] = 3.
    for (int i = 1; i < n / 2; ++i) {
        const int j = n - i;
        const int32_t a = x[i] / 2;
        const int32_t b = x[j] / 2;
        x[j] = a - b;
        x[i] = a + b;
    }
    hartleyTransform(x, n);
}

void synthesizeRow(const int32_t* re, const int32_t* im, int binCount, int32_t* out, int channels, int32_t* scratch)
{
    const int n = 2 * binCount;
    for (int k = 0; k < binCount; ++k)
        scratch[k] = re[k];
    // The middle bin has no coefficient. The sine loop below starts at 1 because k = 0 would
    // address scratch[n].
    scratch[binCount] = 0;
    for (int k = 1; k < binCount; ++k)
        scratch[n - k] = im[k];
    inverseRealTransform(n, scratch);
    // Samples are added with wrapping 32-bit sums at stride channels, so the other channel's
    // interleaved samples are left alone.
    for (int i = 0; i < n; ++i)
        out[i * channels] = ScalarLane::add(out[i * channels], scratch[i]);
}

bool synthesisPathAvailable(SynthesisPath path)
{
    switch (path) {
    case SynthesisPath::kScalar: return true;
#if ZR_SYNTHESIS_X86
    case SynthesisPath::kAvx2: return __builtin_cpu_supports("avx2");
    case SynthesisPath::kAvx512: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
    default: return false;
#endif
    }
    return false;
}

SynthesisPath fastestSynthesisPath()
{
    // Initialised once, on the first call; AVX-512 is tried before AVX2, and the scalar path is
    // the fallback.
    static const SynthesisPath fastest = [] {
        for (SynthesisPath path : {SynthesisPath::kAvx512, SynthesisPath::kAvx2})
            if (synthesisPathAvailable(path))
                return path;
        return SynthesisPath::kScalar;
    }();
    return fastest;
}

void synthesizeRows(const int32_t* re, const int32_t* im, int binCount, int rows, int32_t* out, int channels,
                    SynthesisWork& work, SynthesisPath path)
{
#if ZR_SYNTHESIS_X86
    if (path == SynthesisPath::kAvx512) {
        synthesizeRowsAvx512(re, im, binCount, rows, out, channels, work.values.data());
        return;
    }
    if (path == SynthesisPath::kAvx2) {
        synthesizeRowsAvx2(re, im, binCount, rows, out, channels, work.values.data());
        return;
    }
#else
    (void)path;
#endif
    int32_t* x = work.values.data();
    // W maps to a transform size of 2W; any other bin count writes nothing to out.
    switch (binCount) {
    case 64: lanes::synthesizeRows<ScalarLane, 128>(re, im, rows, out, channels, x); break;
    case 128: lanes::synthesizeRows<ScalarLane, 256>(re, im, rows, out, channels, x); break;
    case 256: lanes::synthesizeRows<ScalarLane, 512>(re, im, rows, out, channels, x); break;
    default: break;
    }
}

} // namespace zarrow::decoder
