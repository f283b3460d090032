// The synthesis with sixteen rows in the sixteen 32-bit lanes of an AVX-512 register (the
// foundation and the byte and word instructions, which every processor with AVX-512 but the
// first many-core ones has).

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
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#endif

#include "core/decoder/hartley_lanes.hpp"

namespace zarrow::decoder {

namespace {

struct Avx512Lane {
    using V = __m512i;
    static constexpr int kCount = 16;
    static V add(V a, V b) { return _mm512_add_epi32(a, b); }
    static V sub(V a, V b) { return _mm512_sub_epi32(a, b); }
    // The 64-bit products of the even and the odd lanes with 16·factor: their bits 16..47 are
    // bits 12..43 of the products with factor, whole 16-bit words, which byte shuffles put in
    // place. Shuffles run beside the multiplications, where shifts would compete with them.
    static V twiddle(int32_t factor, V x)
    {
        const V c = _mm512_set1_epi32(factor * 16);
        const V even = _mm512_mul_epi32(x, c);
        const V odd = _mm512_mul_epi32(_mm512_shuffle_epi32(x, _MM_PERM_DDBB), c);
        // Per 128 bits: bytes 2..5 and 10..13 of each product to the 32-bit lanes 0 and 2
        // (even) or 1 and 3 (odd).
        const V pick = _mm512_broadcast_i32x4(_mm_setr_epi8(2, 3, 4, 5, 2, 3, 4, 5, 10, 11, 12, 13, 10, 11, 12, 13));
        return _mm512_mask_shuffle_epi8(_mm512_shuffle_epi8(even, pick), 0xF0F0F0F0F0F0F0F0ull, odd, pick);
    }
    static V zero() { return _mm512_setzero_si512(); }
    static V half(V x) { return _mm512_srai_epi32(_mm512_add_epi32(x, _mm512_srli_epi32(x, 31)), 1); }

    // out[m] lane j = in[j] lane m.
    static void transpose(const V* in, V* out)
    {
        V t[16], u[16];
        for (int k = 0; k < 8; ++k) {
            t[2 * k] = _mm512_unpacklo_epi32(in[2 * k], in[2 * k + 1]);
            t[2 * k + 1] = _mm512_unpackhi_epi32(in[2 * k], in[2 * k + 1]);
        }
        // u[4k + m], 128-bit part l: value 4l + m of rows 4k .. 4k + 3.
        for (int k = 0; k < 4; ++k) {
            u[4 * k] = _mm512_unpacklo_epi64(t[4 * k], t[4 * k + 2]);
            u[4 * k + 1] = _mm512_unpackhi_epi64(t[4 * k], t[4 * k + 2]);
            u[4 * k + 2] = _mm512_unpacklo_epi64(t[4 * k + 1], t[4 * k + 3]);
            u[4 * k + 3] = _mm512_unpackhi_epi64(t[4 * k + 1], t[4 * k + 3]);
        }
        for (int m = 0; m < 4; ++m) {
            const V p = _mm512_shuffle_i32x4(u[m], u[4 + m], 0x88), q = _mm512_shuffle_i32x4(u[m], u[4 + m], 0xDD);
            const V p2 = _mm512_shuffle_i32x4(u[8 + m], u[12 + m], 0x88);
            const V q2 = _mm512_shuffle_i32x4(u[8 + m], u[12 + m], 0xDD);
            out[m] = _mm512_shuffle_i32x4(p, p2, 0x88);
            out[4 + m] = _mm512_shuffle_i32x4(q, q2, 0x88);
            out[8 + m] = _mm512_shuffle_i32x4(p, p2, 0xDD);
            out[12 + m] = _mm512_shuffle_i32x4(q, q2, 0xDD);
        }
    }
    static void loadColumns(const int32_t* first, int stride, V* columns)
    {
        V rows[16];
        for (int j = 0; j < 16; ++j)
            rows[j] = _mm512_loadu_si512(first + std::ptrdiff_t(j) * stride);
        transpose(rows, columns);
    }
    // Row 0 adds its head to what out holds; row j > 0 writes its head plus the tail of row
    // j - 1; the tail of the last row is written one row further on. With two channels only
    // every second element is this channel's.
    static void overlapColumns(const V* head, const V* tail, int32_t* out, int rowStride, int channels)
    {
        V heads[16], tails[16];
        transpose(head, heads);
        transpose(tail, tails);
        for (int j = 0; j < 16; ++j) {
            int32_t* p = out + std::ptrdiff_t(j) * rowStride;
            const V value = j == 0 ? heads[0] : add(heads[j], tails[j - 1]);
            write(p, value, j == 0, channels);
        }
        write(out + std::ptrdiff_t(16) * rowStride, tails[15], false, channels);
    }
    static void write(int32_t* p, V value, bool accumulate, int channels)
    {
        if (channels == 1) {
            _mm512_storeu_si512(p, accumulate ? add(_mm512_loadu_si512(p), value) : value);
            return;
        }
        const V low = _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7), value);
        const V high =
            _mm512_permutexvar_epi32(_mm512_setr_epi32(8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15), value);
        const __mmask16 even = 0x5555;
        if (accumulate) {
            _mm512_mask_storeu_epi32(p, even, add(_mm512_loadu_si512(p), low));
            _mm512_mask_storeu_epi32(p + 16, even, add(_mm512_loadu_si512(p + 16), high));
        } else {
            _mm512_mask_storeu_epi32(p, even, low);
            _mm512_mask_storeu_epi32(p + 16, even, high);
        }
    }
};

} // namespace

void synthesizeRowsAvx512(const int32_t* re, const int32_t* im, int binCount, int rows, int32_t* out, int channels,
                        int32_t* work)
{
    auto* x = reinterpret_cast<__m512i*>(work);
    switch (binCount) {
    case 64: lanes::synthesizeRows<Avx512Lane, 128>(re, im, rows, out, channels, x); break;
    case 128: lanes::synthesizeRows<Avx512Lane, 256>(re, im, rows, out, channels, x); break;
    case 256: lanes::synthesizeRows<Avx512Lane, 512>(re, im, rows, out, channels, x); break;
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
