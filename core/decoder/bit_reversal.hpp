#pragma once
// Bit-reversed indices of the synthesis transform sizes.

#include <cstdint>

namespace zarrow::decoder {

template <int N>
struct BitReversal {
    uint16_t index[N];
    constexpr BitReversal() : index()
    {
        for (int i = 0; i < N; ++i) {
            int reversed = 0;
            for (int bit = 1, mirror = N >> 1; bit < N; bit <<= 1, mirror >>= 1)
                if (i & bit)
                    reversed |= mirror;
            index[i] = static_cast<uint16_t>(reversed);
        }
    }
};

// kBitReversal<n>.index[i]: i with its log2(n) bits in reverse order.
template <int N>
inline constexpr BitReversal<N> kBitReversal{};

} // namespace zarrow::decoder
