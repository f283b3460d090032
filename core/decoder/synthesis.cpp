#include "core/decoder/synthesis.hpp"

#include <utility>

#include "core/decoder/tables.hpp"

namespace zarrow::decoder {

namespace {

constexpr int32_t kSqrt2 = 5792; // √2 · 4096

inline int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t twiddle(int32_t factor, int32_t x) { return static_cast<int32_t>((int64_t{x} * factor) >> 12); }

void bitReverse(int32_t* x, int n)
{
    int j = 0;
    for (int i = 1; i < n; ++i) {
        for (int bit = n >> 1;; bit >>= 1) {
            j ^= bit;
            if (j & bit)
                break;
        }
        if (i > j)
            std::swap(x[i], x[j]);
    }
}

void firstPassOfFour(int32_t* x, int n)
{
    for (int f = 0; f < n; f += 4) {
        const int32_t f0 = add(x[f], x[f + 1]);
        const int32_t f1 = sub(x[f], x[f + 1]);
        const int32_t f2 = add(x[f + 2], x[f + 3]);
        const int32_t f3 = sub(x[f + 2], x[f + 3]);
        x[f] = add(f0, f2);
        x[f + 1] = add(f1, f3);
        x[f + 2] = sub(f0, f2);
        x[f + 3] = sub(f1, f3);
    }
}

void firstPassOfEight(int32_t* x, int n)
{
    for (int f = 0; f < n; f += 8) {
        const int32_t s1 = add(x[f], x[f + 1]), c1 = sub(x[f], x[f + 1]);
        const int32_t s2 = add(x[f + 2], x[f + 3]), c2 = sub(x[f + 2], x[f + 3]);
        const int32_t s3 = add(x[f + 4], x[f + 5]), c3 = sub(x[f + 4], x[f + 5]);
        const int32_t s4 = add(x[f + 6], x[f + 7]), c4 = sub(x[f + 6], x[f + 7]);
        const int32_t f0 = add(s1, s2), f1 = sub(s1, s2);
        const int32_t g0 = add(c1, c2), g1 = sub(c1, c2);
        const int32_t f2 = add(s3, s4), f3 = sub(s3, s4);
        const int32_t g2 = twiddle(kSqrt2, c3), g3 = twiddle(kSqrt2, c4);
        x[f] = add(f0, f2);
        x[f + 4] = sub(f0, f2);
        x[f + 2] = add(f1, f3);
        x[f + 6] = sub(f1, f3);
        x[f + 1] = add(g0, g2);
        x[f + 5] = sub(g0, g2);
        x[f + 3] = add(g1, g3);
        x[f + 7] = sub(g1, g3);
    }
}

} // namespace

void hartleyTransform(int32_t* x, int n)
{
    bitReverse(x, n);
    int log2n = 0;
    while ((1 << log2n) < n)
        ++log2n;
    if (log2n % 2 == 0)
        firstPassOfFour(x, n);
    else
        firstPassOfEight(x, n);
    if (n < 16)
        return;

    int k = log2n % 2;
    for (;;) {
        k += 2;
        const int k1 = 1 << k, k2 = 2 * k1, k3 = 3 * k1, k4 = 4 * k1, kx = k1 / 2;
        for (int f = 0; f < n; f += k4) {
            const int g = f + kx;
            const int32_t f0 = add(x[f], x[f + k1]), f1 = sub(x[f], x[f + k1]);
            const int32_t f2 = add(x[f + k2], x[f + k3]), f3 = sub(x[f + k2], x[f + k3]);
            x[f] = add(f0, f2);
            x[f + k2] = sub(f0, f2);
            x[f + k1] = add(f1, f3);
            x[f + k3] = sub(f1, f3);
            const int32_t g0 = add(x[g], x[g + k1]), g1 = sub(x[g], x[g + k1]);
            const int32_t g2 = twiddle(kSqrt2, x[g + k2]), g3 = twiddle(kSqrt2, x[g + k3]);
            x[g] = add(g0, g2);
            x[g + k2] = sub(g0, g2);
            x[g + k1] = add(g1, g3);
            x[g + k3] = sub(g1, g3);
        }
        for (int i = 1; i < kx; ++i) {
            const int t = i * (128 >> k);
            const int32_t c1 = kSineTable[(t + 128) & 511], s1 = kSineTable[t & 511];
            const int32_t c2 = kSineTable[(2 * t + 128) & 511], s2 = kSineTable[(2 * t) & 511];
            for (int f = i; f < n; f += k4) {
                const int g = f + k1 - 2 * i;
                int32_t b = sub(twiddle(s2, x[f + k1]), twiddle(c2, x[g + k1]));
                int32_t a = add(twiddle(c2, x[f + k1]), twiddle(s2, x[g + k1]));
                const int32_t f0 = add(x[f], a), f1 = sub(x[f], a);
                const int32_t g0 = add(x[g], b), g1 = sub(x[g], b);
                b = sub(twiddle(s2, x[f + k3]), twiddle(c2, x[g + k3]));
                a = add(twiddle(c2, x[f + k3]), twiddle(s2, x[g + k3]));
                const int32_t f2 = add(x[f + k2], a), f3 = sub(x[f + k2], a);
                const int32_t g2 = add(x[g + k2], b), g3 = sub(x[g + k2], b);
                b = sub(twiddle(s1, f2), twiddle(c1, g3));
                a = add(twiddle(c1, f2), twiddle(s1, g3));
                x[f] = add(f0, a);
                x[f + k2] = sub(f0, a);
                x[g + k1] = add(g1, b);
                x[g + k3] = sub(g1, b);
                b = sub(twiddle(c1, g2), twiddle(s1, f3));
                a = add(twiddle(s1, g2), twiddle(c1, f3));
                x[g] = add(g0, a);
                x[g + k2] = sub(g0, a);
                x[f + k1] = add(f1, b);
                x[f + k3] = sub(f1, b);
            }
        }
        if (k4 >= n)
            return;
    }
}

void inverseRealTransform(int n, int32_t* x)
{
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
    scratch[binCount] = 0;
    for (int k = 1; k < binCount; ++k)
        scratch[n - k] = im[k];
    inverseRealTransform(n, scratch);
    for (int i = 0; i < n; ++i)
        out[i * channels] = add(out[i * channels], scratch[i]);
}

} // namespace zarrow::decoder
