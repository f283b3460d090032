#pragma once
// Huffman codes for the four trees of a frame: construction from symbol counts, the tree
// description the decoder reads, and the writing of symbols and of values with extra bits.
//
// Tree description (pre-order walk): a 4-bit valueBits field (1..15), then per node one flag
// bit: 0 = inner node, followed by its child-0 subtree and then its child-1 subtree; 1 = leaf,
// followed by its symbol in valueBits bits. A valueBits field of 0 alone keeps the tree the
// decoder already holds. A tree whose root is a leaf codes its symbol in zero bits.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "pack/stream/bit_writer.hpp"

namespace zarrow::pack {

// How often each symbol is written with a tree; symbols with a count of 0 may be left out.
using SymbolCounts = std::map<int32_t, uint64_t>;

// Counts the symbol that codes value with extra bits (value 0..262139).
void countValue(SymbolCounts& counts, int32_t value);

// 256 node slots with 8-bit child indices: a full binary tree of 128 leaves has 255 nodes.
inline constexpr int kMaxTreeLeaves = 128;
// Codes are kept within one writeBits call; longer ones are length-limited.
inline constexpr int kMaxCodeLength = 32;
// Symbols must fit the 15-bit symbol field of a description.
inline constexpr int32_t kMaxTreeSymbol = 32767;
// A description that keeps the decoder's current tree: the 4-bit field 0.
inline constexpr int kKeepTreeBits = 4;

void writeKeepPreviousTree(BitWriter& out);

class HuffmanCode {
public:
    // An optimal prefix code for these counts (length-limited to kMaxCodeLength when needed).
    // No symbol gives the one-leaf tree of symbol 0, a single symbol a one-leaf tree of it.
    // A non-zero variant mirrors a pseudo-random choice of inner nodes: the same code lengths
    // with other bits, which lets a writer steer clear of a false sync pattern.
    // Throws std::invalid_argument for more than kMaxTreeLeaves symbols or a symbol outside
    // 0..kMaxTreeSymbol.
    static HuffmanCode fromCounts(const SymbolCounts& counts, uint32_t variant = 0);
    // A tree whose root is a leaf: symbol costs no bits.
    static HuffmanCode singleLeaf(int32_t symbol);

    bool contains(int32_t symbol) const { return codes_.count(symbol) != 0; }
    // Code length in bits (0 for a one-leaf tree); throws std::invalid_argument if absent.
    int codeLength(int32_t symbol) const;
    // Bits of the symbols for these counts, without extra bits; nullopt when a symbol with a
    // non-zero count has no code.
    std::optional<uint64_t> cost(const SymbolCounts& counts) const;

    // The valueBits field: bits of the largest symbol, at least 1.
    int valueBits() const { return valueBits_; }
    int64_t descriptionBits() const;
    void writeDescription(BitWriter& out) const;

    // Throws std::invalid_argument for a symbol without a code.
    void writeSymbol(BitWriter& out, int32_t symbol) const;
    // The symbol of value (0..262139) and its extra bits.
    void writeValue(BitWriter& out, int32_t value) const;

    std::vector<int32_t> symbols() const;

private:
    struct Node {
        int32_t symbol = -1; // -1 for an inner node
        int child0 = -1;
        int child1 = -1;
    };
    struct Codeword {
        uint32_t bits = 0; // path from the root, first step in bit 0
        int length = 0;
    };

    static HuffmanCode fromLengths(const std::vector<std::pair<int32_t, int>>& lengths, uint32_t variant);
    void finish();
    void collectCodes(int node, uint32_t bits, int length);
    void describe(int node, BitWriter& out) const;

    std::vector<Node> nodes_; // node 0 is the root
    std::map<int32_t, Codeword> codes_;
    int valueBits_ = 1;
};

} // namespace zarrow::pack
