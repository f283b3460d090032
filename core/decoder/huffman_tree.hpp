#pragma once
// The four Huffman trees of a frame: reading a tree description and decoding symbols.

#include <array>
#include <cstdint>

#include "core/decoder/bit_reader.hpp"

namespace zarrow::decoder {

// Node indices are 8-bit, so a tree has at most 256 nodes.
inline constexpr int kMaxTreeNodes = 256;

// An all-zero node is a leaf of symbol 0 with base 0: a fresh tree decodes 0 without reading.
struct TreeNode {
    int32_t value = 0;      // -1 for an inner node, else the leaf's symbol
    uint8_t child[2] = {};  // inner node: the node to go to on bit 0 and on bit 1
    uint8_t extraBits = 0;  // leaf: raw bits after the symbol when decoded with extra bits
    int32_t base = 0;       // leaf: the value of the symbol's first extra-bits code
};
using HuffmanTree = std::array<TreeNode, kMaxTreeNodes>;

// Result of readTree.
//   kTreeRead      a new tree was read
//   kTreeKept      the description was the 4-bit field 0: the tree in force stays
//   kTreeTooLarge  the description needs more than 256 nodes; reading stopped there and the
//                  tree became the single leaf of symbol 0
enum class TreeResult { kTreeRead, kTreeKept, kTreeTooLarge };

// Reads a pre-order tree description: a 4-bit valueBits field (0 = keep the tree), then per
// node a flag bit, 0 for an inner node (its child-0 subtree follows, then its child-1
// subtree), 1 for a leaf followed by its symbol in valueBits bits.
TreeResult readTree(BitReader& reader, HuffmanTree& tree);

// Walks the tree one bit per step from the root. With extra bits, a leaf of symbol s <= 63
// reads s/4 raw bits more and returns kExtraBase[s] plus them; a symbol above 63 has no such
// range and returns kBeyondExtraRange without reading. Reader: a BitReader or a BitWindow.
template <class Reader>
inline int32_t decodeSymbol(Reader& reader, const HuffmanTree& tree, bool withExtraBits)
{
    const TreeNode* node = &tree[0];
    while (node->value < 0)
        node = &tree[node->child[reader.readBits(1)]];
    if (!withExtraBits)
        return node->value;
    return node->base + static_cast<int32_t>(reader.readBits(node->extraBits));
}

// The first 8 bits of the walk from the root, looked up at once: for every value of the next 8
// bits the node they lead to and how many of them the walk takes (fewer where it reaches a
// leaf, 0 when the root is a leaf); where that node is a leaf, its symbol and extra-bits range
// too, so that the walk ends without visiting the tree.
struct TreeLookup {
    struct Entry {
        uint8_t node = 0;
        uint8_t length = 0;
        uint8_t extraBits = 0; // of the leaf
        int32_t value = 0;     // the leaf's symbol, -1 where the node is an inner one
        int32_t base = 0;      // of the leaf
    };
    std::array<Entry, 256> entries{};
};

// Rebuilds the lookup of a tree (after readTree changed it).
void buildLookup(const HuffmanTree& tree, TreeLookup& lookup);

// decodeSymbol with the lookup of the same tree: the same value, the same bits read and the same
// words loaded at the same moments.
template <class Reader>
inline int32_t decodeSymbol(Reader& reader, const HuffmanTree& tree, const TreeLookup& lookup, bool withExtraBits)
{
    const TreeNode* node = &tree[0];
    if (node->value < 0) {
        const auto peeked = reader.peek();
        const TreeLookup::Entry& entry = lookup.entries[peeked & 0xFF];
        if (entry.value >= 0) {
            if (!withExtraBits) {
                reader.consumePeeked(entry.length);
                return entry.value;
            }
            return entry.base + static_cast<int32_t>(reader.consumePeekedAndRead(peeked, entry.length, entry.extraBits));
        }
        reader.consumePeeked(entry.length);
        node = &tree[entry.node];
        while (node->value < 0)
            node = &tree[node->child[reader.readBits(1)]];
    }
    if (!withExtraBits)
        return node->value;
    return node->base + static_cast<int32_t>(reader.readBits(node->extraBits));
}

} // namespace zarrow::decoder
