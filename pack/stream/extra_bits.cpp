/*
 * Finds the extra-bits symbol for a non-negative value, with its raw bit count and its offset from
 * the symbol's base. The bases come from the decoder's own table, so writer and decoder split
 * values the same way.
 */
#include "pack/stream/extra_bits.hpp"

#include <cstddef>
#include <stdexcept>

#include "core/decoder/tables.hpp"

namespace zarrow::pack {

int32_t extraBase(int symbol)
{
    if (symbol < 0 || symbol >= kExtraSymbolCount)
        throw std::out_of_range("extra-bits symbol outside 0..63");
    return decoder::kExtraBase[static_cast<size_t>(symbol)];
}

ExtraCoded splitExtraValue(int32_t value)
{
    if (value < 0 || value > kMaxExtraValue)
        throw std::out_of_range("value outside the extra-bits range 0..262139");
    // The search runs down from symbol 63 and returns the highest symbol whose base is at most
    // value, so extra is the smallest possible offset.
    int symbol = kExtraSymbolCount - 1;
    while (extraBase(symbol) > value)
        --symbol;
    return {symbol, extraBitCount(symbol), static_cast<uint32_t>(value - extraBase(symbol))};
}

} // namespace zarrow::pack
