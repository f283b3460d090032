/*
 * Constant decoder tables, all formed at compile time. The sine period is mirrored out of the
 * quarter-sine list, and the atom windows and atom amplitudes are derived from it in turn.
 * Extra-bits bases are built from a running sum, and band edges and phasor components are given as
 * literal lists.
 */
#include "core/decoder/tables.hpp"

namespace zarrow::decoder {

constexpr std::array<int16_t, 129> kQuarterSine{
    0,    50,   100,  150,  200,  251,  301,  351,  401,  451,  501,  551,  601,  650,  700,  749,
    799,  848,  897,  946,  995,  1043, 1092, 1140, 1189, 1237, 1284, 1332, 1379, 1427, 1474, 1520,
    1567, 1613, 1659, 1705, 1751, 1796, 1841, 1886, 1930, 1975, 2018, 2062, 2105, 2148, 2191, 2233,
    2275, 2317, 2358, 2399, 2439, 2480, 2519, 2559, 2598, 2637, 2675, 2713, 2750, 2787, 2824, 2860,
    2896, 2931, 2966, 3000, 3034, 3068, 3101, 3134, 3166, 3197, 3229, 3259, 3289, 3319, 3348, 3377,
    3405, 3433, 3460, 3487, 3513, 3538, 3563, 3588, 3612, 3635, 3658, 3680, 3702, 3723, 3744, 3764,
    3784, 3803, 3821, 3839, 3856, 3873, 3889, 3904, 3919, 3933, 3947, 3960, 3973, 3985, 3996, 4007,
    4017, 4026, 4035, 4043, 4051, 4058, 4065, 4071, 4076, 4080, 4084, 4088, 4091, 4093, 4094, 4095,
    4096};

namespace {

// Mirrors the quarter period: entries 128..255 run it backward and entries 256..511 negate the
// first half. For example, table[128] = 4096 and table[384] = -4096.
constexpr std::array<int16_t, 512> makeSineTable()
{
    std::array<int16_t, 512> table{};
    for (int i = 0; i < 128; ++i) {
        table[i] = kQuarterSine[i];
        table[128 + i] = kQuarterSine[128 - i];
        table[256 + i] = static_cast<int16_t>(-kQuarterSine[i]);
        table[384 + i] = static_cast<int16_t>(-kQuarterSine[128 - i]);
    }
    return table;
}

// Each base adds the range size of the symbol before it. Symbols 1..4 step by 1 (1, 2, 3, 4), and
// symbol 5 steps by 2 to 6.
constexpr std::array<int32_t, kExtraSymbols> makeExtraBase()
{
    std::array<int32_t, kExtraSymbols> bases{};
    for (int s = 1; s < kExtraSymbols; ++s)
        bases[s] = bases[s - 1] + (int32_t{1} << ((s - 1) / 4));
    return bases;
}

} // namespace

constexpr std::array<int16_t, 512> kSineTable = makeSineTable();

constexpr std::array<std::array<int32_t, kLongestAtomWindow>, kAtomResolutions> kAtomWindow = [] {
    std::array<std::array<int32_t, kLongestAtomWindow>, kAtomResolutions> window{};
    for (int level = 0; level < kAtomResolutions; ++level) {
        // Level 0 holds 31 values and level 4 holds one. The index stays below 256, so every value
        // is positive: at level 0, k = 15 gives 128, the peak 4096.
        const int length = (1 << (5 - level)) - 1;
        for (int k = 0; k < length; ++k)
            window[level][k] = kSineTable[((k + 1) << (level + 3)) & 511];
    }
    return window;
}();

constexpr std::array<std::array<int32_t, (kMaxLevel + 1) * kLongestAtomWindow>, kAtomResolutions> kAtomAmplitude = [] {
    std::array<std::array<int32_t, (kMaxLevel + 1) * kLongestAtomWindow>, kAtomResolutions> amplitude{};
    for (int resolution = 0; resolution < kAtomResolutions; ++resolution) {
        for (int level = 0; level <= kMaxLevel; ++level) {
            // The gain is 64-bit because 860 << 18 = 225443840 times a window value up to 4096
            // exceeds 32 bits; after the shift by 12 it fits again. At level 0, 304 · 4096 >> 12 =
            // 304.
            const int64_t gain = kGainMantissa[level % 4] << (2 * (level / 4));
            for (int k = 0; k < kLongestAtomWindow; ++k)
                amplitude[resolution][level * kLongestAtomWindow + k] =
                    static_cast<int32_t>((gain * kAtomWindow[resolution][k]) >> 12);
        }
    }
    return amplitude;
}();

constexpr std::array<int32_t, kExtraSymbols> kExtraBase = makeExtraBase();

// Each layout holds kBandCount + 2 edges (19 bands use 21); the unused tail of a shorter row is
// zero-filled.
constexpr std::array<std::array<int16_t, kMaxBands + 2>, kBandLayouts> kBandEdges{{
    {0, 1, 2, 4, 6, 8, 12, 16, 24, 32, 48, 56, 64, 80, 96, 120, 144, 176, 208, 240, 256},
    {0, 2, 4, 8, 16, 24, 32, 48, 56, 64, 80, 104, 128, 160, 208, 256},
    {0, 2, 4, 8, 16, 32, 48, 64, 80, 112, 160, 208, 256},
    {0, 4, 8, 16, 32, 48, 64, 96, 144, 208, 256},
    {0, 4, 16, 32, 64, 256},
}};

// The cosine list is the sine list reversed: entry i of one equals entry 15 - i of the other.
constexpr std::array<int16_t, 16> kPhaseSin16{0, 16, 32, 64, 80, 112, 144, 160, 200, 212, 230, 243, 248, 254, 255, 256};
constexpr std::array<int16_t, 16> kPhaseCos16{256, 255, 254, 248, 243, 230, 212, 200, 160, 144, 112, 80, 64, 32, 16, 0};

} // namespace zarrow::decoder
