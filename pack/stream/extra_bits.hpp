#pragma once
// Symbol + extra-bits coding of non-negative integers, and the alternating signed mapping of
// envelope values.
//
// Symbol s stands for extraBase(s) .. extraBase(s) + 2^(s/4) - 1: it is followed by s/4 raw bits
// holding the offset from its base. Symbols 0..63 cover 0..kMaxExtraValue without gaps.

#include <cstdint>

namespace zarrow::pack {

inline constexpr int kExtraSymbolCount = 64;
inline constexpr int32_t kMaxExtraValue = 262139; // extraBase(63) + 2^15 - 1

// extraBase(0) = 0, extraBase(s) = extraBase(s - 1) + 2^((s - 1) / 4); symbol 0..63.
int32_t extraBase(int symbol);
inline int extraBitCount(int symbol) { return symbol / 4; }

struct ExtraCoded {
    int symbol = 0;      // 0..63, coded with a Huffman tree
    int extraBits = 0;   // symbol / 4 raw bits follow the symbol
    uint32_t extra = 0;  // value - extraBase(symbol)
};

// Throws std::out_of_range for a value outside 0..kMaxExtraValue.
ExtraCoded splitExtraValue(int32_t value);

// The signed mapping: symbols 0, 1, 2, 3, 4 stand for 0, +1, -1, +2, -2.
inline int signedToSymbol(int value) { return value > 0 ? 2 * value - 1 : -2 * value; }
inline int symbolToSigned(int symbol) { return symbol % 2 == 1 ? (symbol + 1) / 2 : -(symbol / 2); }

} // namespace zarrow::pack
