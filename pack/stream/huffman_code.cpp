/*
 * Builds prefix codes from symbol counts. Plain Huffman lengths come first, with package-merge
 * lengths used when any length exceeds 32 bits. A canonical tree is then built from the lengths,
 * and a non-zero variant may mirror it node by node. finish() walks the tree once to fill codes_
 * and valueBits_, and every later cost, description and write reads those. A value is written as
 * an extra-bits symbol through the tree, followed by its raw offset bits.
 */
#include "pack/stream/huffman_code.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <functional>
#include <queue>
#include <stdexcept>
#include <utility>

#include "pack/stream/extra_bits.hpp"

namespace zarrow::pack {

namespace {

// Plain Huffman code lengths for n >= 2 weights, in the order of the weights.
std::vector<int> huffmanLengths(const std::vector<uint64_t>& weights)
{
    const size_t n = weights.size();
    // A tree of n leaves has n - 1 inner nodes. Leaves are 0..n-1 and inner nodes are numbered
    // from n in creation order, so the last one, 2n - 2, is the root.
    std::vector<size_t> parent(2 * n - 1, 0);
    using Entry = std::pair<uint64_t, size_t>; // weight, node; ties go to the lower node
    // A min-heap on (weight, node). Pair ordering breaks equal weights by the lower node index,
    // which makes the lengths deterministic.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    for (size_t i = 0; i < n; ++i)
        queue.push({weights[i], i});
    size_t next = n;
    while (queue.size() > 1) {
        const Entry a = queue.top();
        queue.pop();
        const Entry b = queue.top();
        queue.pop();
        parent[a.second] = parent[b.second] = next;
        queue.push({a.first + b.first, next});
        ++next;
    }
    // Parents are created after their children, so walking down from the root fills depths.
    std::vector<int> depth(2 * n - 1, 0);
    // Walking from the highest index down visits each parent before its children. For example,
    // weights 1, 1, 2 merge nodes 0 and 1 into 3, then 2 and 3 into root 4, giving depths 2, 2, 1.
    for (size_t i = 2 * n - 1; i-- > 0;)
        depth[i] = i == 2 * n - 2 ? 0 : depth[parent[i]] + 1;
    return {depth.begin(), depth.begin() + static_cast<std::ptrdiff_t>(n)};
}

// Optimal code lengths of at most `limit` bits (package-merge), in the order of the weights.
std::vector<int> limitedLengths(const std::vector<uint64_t>& weights, int limit)
{
    // Each item counts how often it uses each leaf. After limit - 1 rounds of pairing the list and
    // merging the pairs back with the leaves, a leaf's code length is its total uses among the 2n
    // - 2 lightest items.
    const size_t n = weights.size();
    struct Item {
        uint64_t weight;
        std::vector<uint16_t> leafUses;
    };
    std::vector<Item> leaves;
    for (size_t i = 0; i < n; ++i) {
        Item leaf{weights[i], std::vector<uint16_t>(n, 0)};
        leaf.leafUses[i] = 1;
        leaves.push_back(std::move(leaf));
    }
    const auto lighter = [](const Item& a, const Item& b) { return a.weight < b.weight; };
    // A stable sort keeps equal weights in symbol order, so the lengths are deterministic.
    std::stable_sort(leaves.begin(), leaves.end(), lighter);

    std::vector<Item> list = leaves;
    for (int level = 1; level < limit; ++level) {
        std::vector<Item> packages;
        // Adjacent items of the sorted list are paired; an odd last item is dropped.
        for (size_t i = 0; i + 1 < list.size(); i += 2) {
            Item package{list[i].weight + list[i + 1].weight, list[i].leafUses};
            for (size_t k = 0; k < n; ++k)
                package.leafUses[k] = static_cast<uint16_t>(package.leafUses[k] + list[i + 1].leafUses[k]);
            packages.push_back(std::move(package));
        }
        std::vector<Item> merged;
        // std::merge keeps the list sorted by weight and takes leaves before packages on ties.
        std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(), std::back_inserter(merged),
                   lighter);
        list = std::move(merged);
    }
    std::vector<int> lengths(n, 0);
    // For example, weights 1, 1, 2 with limit 2 give the list 1, 1, 2, 2, the last entry being the
    // package of the two 1s. Its first 4 items give lengths 2, 2, 1.
    for (size_t i = 0; i < 2 * n - 2; ++i)
        for (size_t k = 0; k < n; ++k)
            lengths[k] += list[i].leafUses[k];
    return lengths;
}

void checkSymbol(int32_t symbol)
{
    if (symbol < 0 || symbol > kMaxTreeSymbol)
        throw std::invalid_argument("tree symbol outside 0..32767");
}

// A fixed pseudo-random bit per (variant, node) for mirroring inner nodes.
bool mirrorBit(uint32_t variant, uint32_t node)
{
    // Mixes variant and node into one bit. The same pair always gives the same bit, so each
    // variant names one fixed mirroring.
    uint32_t x = variant * 0x9E3779B9u ^ (node + 1) * 0x85EBCA6Bu;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return (x & 1u) != 0;
}

} // namespace

void countValue(SymbolCounts& counts, int32_t value)
{
    // Only the symbol is counted, because the extra bits are written raw. Values outside 0..262139
    // throw std::out_of_range from splitExtraValue.
    ++counts[splitExtraValue(value).symbol];
}

void writeKeepPreviousTree(BitWriter& out)
{
    // The 4-bit valueBits field as 0, a value a real description never writes since its field is
    // at least 1.
    out.writeBits(0, kKeepTreeBits);
}

HuffmanCode HuffmanCode::fromCounts(const SymbolCounts& counts, uint32_t variant)
{
    std::vector<int32_t> symbols;
    std::vector<uint64_t> weights;
    for (const auto& [symbol, count] : counts) {
        // Every listed symbol is range-checked, even one with a zero count that is then skipped.
        checkSymbol(symbol);
        if (count == 0)
            continue;
        symbols.push_back(symbol);
        weights.push_back(count);
    }
    // No used symbol and a single used symbol both give a one-leaf tree whose symbol costs zero
    // bits, since Huffman lengths need at least two weights.
    if (symbols.empty())
        return singleLeaf(0);
    if (symbols.size() == 1)
        return singleLeaf(symbols.front());
    if (symbols.size() > static_cast<size_t>(kMaxTreeLeaves))
        throw std::invalid_argument("more than 128 distinct symbols for one tree");

    std::vector<int> lengths = huffmanLengths(weights);
    // Huffman lengths are optimal when none exceeds 32 bits; otherwise package-merge gives the
    // best code within 32 bits.
    if (*std::max_element(lengths.begin(), lengths.end()) > kMaxCodeLength)
        lengths = limitedLengths(weights, kMaxCodeLength);
    std::vector<std::pair<int32_t, int>> symbolLengths;
    for (size_t i = 0; i < symbols.size(); ++i)
        symbolLengths.push_back({symbols[i], lengths[i]});
    return fromLengths(symbolLengths, variant);
}

HuffmanCode HuffmanCode::singleLeaf(int32_t symbol)
{
    checkSymbol(symbol);
    HuffmanCode code;
    code.nodes_.push_back(Node{symbol, -1, -1});
    code.finish();
    return code;
}

// Canonical codes (shorter first, then by symbol), then the optional mirroring.
HuffmanCode HuffmanCode::fromLengths(const std::vector<std::pair<int32_t, int>>& lengths, uint32_t variant)
{
    std::vector<std::pair<int, int32_t>> order; // length, symbol
    for (const auto& [symbol, length] : lengths)
        order.push_back({length, symbol});
    // Sorting by (length, symbol) gives canonical order: shorter codes first, and equal lengths by
    // symbol.
    std::sort(order.begin(), order.end());

    HuffmanCode code;
    code.nodes_.push_back(Node{});
    uint64_t canonical = 0;
    int previousLength = order.front().first;
    for (const auto& [length, symbol] : order) {
        // Each code is the previous one plus one, shifted left when the length grows. For example,
        // lengths 1, 2, 2 give 0, 10, 11.
        canonical <<= (length - previousLength);
        previousLength = length;
        int node = 0;
        // The code's most significant bit is the first step from the root. Missing inner nodes are
        // created on the way down.
        for (int i = length - 1; i >= 0; --i) {
            const bool one = (canonical >> i) & 1u;
            int next = one ? code.nodes_[static_cast<size_t>(node)].child1
                           : code.nodes_[static_cast<size_t>(node)].child0;
            if (next < 0) {
                next = static_cast<int>(code.nodes_.size());
                code.nodes_.push_back(Node{});
                (one ? code.nodes_[static_cast<size_t>(node)].child1 : code.nodes_[static_cast<size_t>(node)].child0) =
                    next;
            }
            node = next;
        }
        code.nodes_[static_cast<size_t>(node)].symbol = symbol;
        ++canonical;
    }
    // Swapping an inner node's children flips one bit in every code below it but keeps all
    // lengths, so cost and optimality are unchanged.
    if (variant != 0) {
        for (size_t i = 0; i < code.nodes_.size(); ++i) {
            Node& node = code.nodes_[i];
            if (node.symbol < 0 && mirrorBit(variant, static_cast<uint32_t>(i)))
                std::swap(node.child0, node.child1);
        }
    }
    code.finish();
    return code;
}

void HuffmanCode::finish()
{
    codes_.clear();
    collectCodes(0, 0, 0);
    // codes_ is ordered by symbol, so its last key is the largest. For example, a largest symbol
    // of 5 gives bit_width 3, while symbol 0 alone still gets 1 bit.
    const int32_t largest = codes_.rbegin()->first;
    valueBits_ = std::max(1, static_cast<int>(std::bit_width(static_cast<uint32_t>(largest))));
}

void HuffmanCode::collectCodes(int node, uint32_t bits, int length)
{
    const Node& n = nodes_[static_cast<size_t>(node)];
    if (n.symbol >= 0) {
        codes_[n.symbol] = Codeword{bits, length};
        return;
    }
    collectCodes(n.child0, bits, length + 1);
    // Child 1 sets the bit at position length, so the first step from the root lands in bit 0.
    collectCodes(n.child1, bits | (1u << length), length + 1);
}

int HuffmanCode::codeLength(int32_t symbol) const
{
    const auto it = codes_.find(symbol);
    if (it == codes_.end())
        throw std::invalid_argument("symbol has no code in this tree");
    return it->second.length;
}

std::optional<uint64_t> HuffmanCode::cost(const SymbolCounts& counts) const
{
    uint64_t bits = 0;
    for (const auto& [symbol, count] : counts) {
        if (count == 0)
            continue;
        const auto it = codes_.find(symbol);
        if (it == codes_.end())
            return std::nullopt;
        // Each used symbol adds its count times its code length, so a one-leaf tree costs 0.
        bits += count * static_cast<uint64_t>(it->second.length);
    }
    return bits;
}

int64_t HuffmanCode::descriptionBits() const
{
    // The 4-bit field, one flag bit per node and valueBits per leaf. For example, a five-node tree
    // with three leaves and valueBits 3 costs 4 + 5 + 9 = 18.
    return 4 + static_cast<int64_t>(nodes_.size()) + static_cast<int64_t>(codes_.size()) * valueBits_;
}

void HuffmanCode::writeDescription(BitWriter& out) const
{
    // Symbols are capped at 32767, so valueBits is 1..15. The field therefore never reads 0 and is
    // never taken as keep.
    out.writeBits(static_cast<uint32_t>(valueBits_), 4);
    describe(0, out);
}

void HuffmanCode::describe(int node, BitWriter& out) const
{
    const Node& n = nodes_[static_cast<size_t>(node)];
    if (n.symbol >= 0) {
        out.writeBit(true);
        out.writeBits(static_cast<uint32_t>(n.symbol), valueBits_);
        return;
    }
    out.writeBit(false);
    describe(n.child0, out);
    describe(n.child1, out);
}

void HuffmanCode::writeSymbol(BitWriter& out, int32_t symbol) const
{
    const auto it = codes_.find(symbol);
    if (it == codes_.end())
        throw std::invalid_argument("symbol has no code in this tree");
    out.writeBits(it->second.bits, it->second.length);
}

void HuffmanCode::writeValue(BitWriter& out, int32_t value) const
{
    const ExtraCoded coded = splitExtraValue(value);
    writeSymbol(out, coded.symbol);
    // The offset follows as symbol / 4 raw bits, outside the tree.
    out.writeBits(coded.extra, coded.extraBits);
}

std::vector<int32_t> HuffmanCode::symbols() const
{
    std::vector<int32_t> out;
    for (const auto& entry : codes_)
        out.push_back(entry.first);
    return out;
}

} // namespace zarrow::pack
