#include "pack/stream/extra_bits.hpp"

#include <cstddef>
#include <array>
#include <stdexcept>

namespace zarrow::pack {

namespace {

constexpr std::array<int32_t, kExtraSymbolCount> makeBases()
{
    std::array<int32_t, kExtraSymbolCount> bases{};
    for (int s = 1; s < kExtraSymbolCount; ++s)
        bases[s] = bases[s - 1] + (int32_t{1} << ((s - 1) / 4));
    return bases;
}

constexpr std::array<int32_t, kExtraSymbolCount> kBases = makeBases();
static_assert(kBases[63] + (1 << 15) - 1 == kMaxExtraValue);

} // namespace

int32_t extraBase(int symbol)
{
    if (symbol < 0 || symbol >= kExtraSymbolCount)
        throw std::out_of_range("extra-bits symbol outside 0..63");
    return kBases[static_cast<size_t>(symbol)];
}

ExtraCoded splitExtraValue(int32_t value)
{
    if (value < 0 || value > kMaxExtraValue)
        throw std::out_of_range("value outside the extra-bits range 0..262139");
    int symbol = kExtraSymbolCount - 1;
    while (kBases[static_cast<size_t>(symbol)] > value)
        --symbol;
    return {symbol, extraBitCount(symbol), static_cast<uint32_t>(value - kBases[static_cast<size_t>(symbol)])};
}

} // namespace zarrow::pack
