// The synthesis with eight rows in the eight 32-bit lanes of an AVX2 register.

#include "core/decoder/synthesis_paths.hpp"

#if ZR_SYNTHESIS_X86

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 takes the unset start value of its own intrinsics for a maybe-uninitialized variable.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/decoder/bit_reversal.hpp"
#include "core/decoder/tables.hpp"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "core/decoder/hartley_lanes.hpp"

namespace zarrow::decoder {

namespace {

struct Avx2Lane {
    using V = __m256i;
    static constexpr int kCount = 8;
    static V add(V a, V b) { return _mm256_add_epi32(a, b); }
    static V sub(V a, V b) { return _mm256_sub_epi32(a, b); }
    // The 64-bit products of the even and the odd lanes with 16·factor: their bits 16..47 are
    // bits 12..43 of the products with factor, whole 16-bit words. The odd ones are put in
    // place by a byte shuffle, which runs beside the multiplications and shifts.
    static V twiddle(int32_t factor, V x)
    {
        const V c = _mm256_set1_epi32(factor * 16);
        const V even = _mm256_srli_epi64(_mm256_mul_epi32(x, c), 16);
        const V odd = _mm256_mul_epi32(_mm256_shuffle_epi32(x, 0xF5), c);
        // Bytes 2..5 and 10..13 of each 128 bits to the 32-bit lanes 1 and 3.
        const V pick = _mm256_setr_epi8(0, 1, 2, 3, 2, 3, 4, 5, 0, 1, 2, 3, 10, 11, 12, 13, 0, 1, 2, 3, 2, 3, 4, 5, 0, 1,
                                        2, 3, 10, 11, 12, 13);
        return _mm256_blend_epi32(even, _mm256_shuffle_epi8(odd, pick), 0xAA);
    }
    static V zero() { return _mm256_setzero_si256(); }
    static V half(V x) { return _mm256_srai_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(x, 31)), 1); }

    // out[m] lane j = in[j] lane m.
    static void transpose(const V* in, V* out)
    {
        V t[8], u[8];
        for (int k = 0; k < 4; ++k) {
            t[2 * k] = _mm256_unpacklo_epi32(in[2 * k], in[2 * k + 1]);
            t[2 * k + 1] = _mm256_unpackhi_epi32(in[2 * k], in[2 * k + 1]);
        }
        for (int k = 0; k < 2; ++k) {
            u[4 * k] = _mm256_unpacklo_epi64(t[4 * k], t[4 * k + 2]);
            u[4 * k + 1] = _mm256_unpackhi_epi64(t[4 * k], t[4 * k + 2]);
            u[4 * k + 2] = _mm256_unpacklo_epi64(t[4 * k + 1], t[4 * k + 3]);
            u[4 * k + 3] = _mm256_unpackhi_epi64(t[4 * k + 1], t[4 * k + 3]);
        }
        for (int m = 0; m < 4; ++m) {
            out[m] = _mm256_permute2x128_si256(u[m], u[4 + m], 0x20);
            out[4 + m] = _mm256_permute2x128_si256(u[m], u[4 + m], 0x31);
        }
    }
    static void loadColumns(const int32_t* first, int stride, V* columns)
    {
        V rows[8];
        for (int j = 0; j < 8; ++j)
            rows[j] = _mm256_loadu_si256(reinterpret_cast<const V*>(first + std::ptrdiff_t(j) * stride));
        transpose(rows, columns);
    }
    // Row 0 adds its head to what out holds; row j > 0 writes its head plus the tail of row
    // j - 1; the tail of the last row is written one row further on. With two channels only
    // every second element is this channel's.
    static void overlapColumns(const V* head, const V* tail, int32_t* out, int rowStride, int channels)
    {
        V heads[8], tails[8];
        transpose(head, heads);
        transpose(tail, tails);
        for (int j = 0; j < 8; ++j) {
            int32_t* p = out + std::ptrdiff_t(j) * rowStride;
            const V value = j == 0 ? heads[0] : add(heads[j], tails[j - 1]);
            write(p, value, j == 0, channels);
        }
        write(out + std::ptrdiff_t(8) * rowStride, tails[7], false, channels);
    }
    static void write(int32_t* p, V value, bool accumulate, int channels)
    {
        if (channels == 1) {
            V* at = reinterpret_cast<V*>(p);
            _mm256_storeu_si256(at, accumulate ? add(_mm256_loadu_si256(at), value) : value);
            return;
        }
        const V even = _mm256_setr_epi32(-1, 0, -1, 0, -1, 0, -1, 0);
        const V low = _mm256_permutevar8x32_epi32(value, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
        const V high = _mm256_permutevar8x32_epi32(value, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
        int* at = reinterpret_cast<int*>(p);
        if (accumulate) {
            _mm256_maskstore_epi32(at, even, add(_mm256_loadu_si256(reinterpret_cast<V*>(p)), low));
            _mm256_maskstore_epi32(at + 8, even, add(_mm256_loadu_si256(reinterpret_cast<V*>(p + 8)), high));
        } else {
            _mm256_maskstore_epi32(at, even, low);
            _mm256_maskstore_epi32(at + 8, even, high);
        }
    }
};

} // namespace

void synthesizeRowsAvx2(const int32_t* re, const int32_t* im, int binCount, int rows, int32_t* out, int channels,
                        int32_t* work)
{
    auto* x = reinterpret_cast<__m256i*>(work);
    switch (binCount) {
    case 64: lanes::synthesizeRows<Avx2Lane, 128>(re, im, rows, out, channels, x); break;
    case 128: lanes::synthesizeRows<Avx2Lane, 256>(re, im, rows, out, channels, x); break;
    case 256: lanes::synthesizeRows<Avx2Lane, 512>(re, im, rows, out, channels, x); break;
    default: break;
    }
}

} // namespace zarrow::decoder

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
