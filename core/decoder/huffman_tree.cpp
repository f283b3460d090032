#include "core/decoder/huffman_tree.hpp"

#include "core/decoder/tables.hpp"

namespace zarrow::decoder {

TreeResult readTree(BitReader& reader, HuffmanTree& tree)
{
    const int valueBits = static_cast<int>(reader.readBits(4));
    if (valueBits == 0)
        return TreeResult::kTreeKept;

    // Pending child slots, stored as 2 × node + child; each inner node pushes two and every
    // node but the root pops one, so 256 nodes never need more than 257 entries.
    std::array<uint16_t, 2 * kMaxTreeNodes> slots;
    int pending = 0;
    int count = 0;
    for (;;) {
        TreeNode& node = tree[count];
        if (reader.readBits(1) != 0) {
            const auto symbol = static_cast<int32_t>(reader.readBits(valueBits));
            node.value = symbol;
            if (symbol < kExtraSymbols) {
                node.base = kExtraBase[symbol];
                node.extraBits = static_cast<uint8_t>(symbol / 4);
            } else {
                node.base = kBeyondExtraRange;
                node.extraBits = 0;
            }
        } else {
            node.value = -1;
            slots[pending++] = static_cast<uint16_t>(2 * count + 1);
            slots[pending++] = static_cast<uint16_t>(2 * count);
        }
        ++count;
        if (pending == 0)
            return TreeResult::kTreeRead;
        if (count == kMaxTreeNodes) {
            tree[0] = TreeNode{};
            return TreeResult::kTreeTooLarge;
        }
        const int slot = slots[--pending];
        tree[slot / 2].child[slot % 2] = static_cast<uint8_t>(count);
    }
}

namespace {

// Fills the entries whose low `depth` bits are `path`, the walk from the root to `node`.
void fillLookup(const HuffmanTree& tree, TreeLookup& lookup, int node, int depth, int path)
{
    if (tree[node].value >= 0 || depth == 8) {
        for (int v = path; v < 256; v += 1 << depth)
            lookup.entries[v] = {static_cast<uint8_t>(node), static_cast<uint8_t>(depth), tree[node].extraBits,
                                 tree[node].value, tree[node].base};
        return;
    }
    fillLookup(tree, lookup, tree[node].child[0], depth + 1, path);
    fillLookup(tree, lookup, tree[node].child[1], depth + 1, path | 1 << depth);
}

} // namespace

void buildLookup(const HuffmanTree& tree, TreeLookup& lookup)
{
    fillLookup(tree, lookup, 0, 0, 0);
}

} // namespace zarrow::decoder
