#pragma once
// Streams for the decoder's tests: exact-size byte blocks, and frames assembled symbol by
// symbol with the writer's Huffman codes when a test needs particular symbols or gaps.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "core/decoder/decoder_state.hpp"
#include "pack/stream/bit_writer.hpp"
#include "pack/stream/extra_bits.hpp"
#include "pack/stream/huffman_code.hpp"

namespace zarrow::test {

// A stream's bytes at an odd address in a heap block that ends exactly where they end, so the
// address sanitizer catches a read one byte past the end.
class StreamBytes {
public:
    explicit StreamBytes(std::span<const uint8_t> bytes)
        : size_(bytes.size()), block_(std::make_unique<uint8_t[]>(bytes.size() + 1))
    {
        if (size_ > 0)
            std::memcpy(block_.get() + 1, bytes.data(), size_);
    }
    explicit StreamBytes(const pack::BitWriter& bits) : StreamBytes(bits.bytes()) {}
    std::span<const uint8_t> span() const { return {block_.get() + 1, size_}; }

private:
    size_t size_;
    std::unique_ptr<uint8_t[]> block_;
};

struct StreamShape {
    int32_t streamRateShift = 2;
    int32_t channels = 1;
    int32_t bandLayout = 4;
    int32_t frames = 1;
};

// Sets the decoder up for `frames` whole frames at the requested order, from noise seed 0.
inline int setUpDecoder(DecoderState& decoder, const StreamBytes& stream, const StreamShape& shape,
                        int32_t rateShift, bool mono = false)
{
    NoiseSeed seed;
    const int32_t order = rateShift < shape.streamRateShift ? rateShift : shape.streamRateShift;
    return decoder.decoderSetUp(stream.span(), shape.frames << (order + 13), shape.streamRateShift, rateShift,
                                shape.channels, mono, shape.bandLayout, seed);
}

enum class TreeSlot { envValue = 0, envRun = 1, level = 2, gap = 3 };

// One frame written symbol by symbol. The four trees are built from the symbols the frame
// uses, so any symbol sequence can be written.
class HandFrame {
public:
    void symbol(TreeSlot tree, int32_t value) { items_.push_back({Item::kSymbol, tree, value, 0}); }
    void value(TreeSlot tree, int32_t value) { items_.push_back({Item::kValue, tree, value, 0}); }
    void raw(uint32_t bits, int count) { items_.push_back({Item::kRaw, TreeSlot::gap, int32_t(bits), count}); }

    // A band silent over the whole frame: start 0, one run of 63 without change.
    void silentBand()
    {
        symbol(TreeSlot::envValue, 0);
        value(TreeSlot::envRun, 62);
        symbol(TreeSlot::envValue, 0);
    }
    void silentBands(int count)
    {
        for (int i = 0; i < count; ++i)
            silentBand();
    }

    // Atom lists: gaps are in walk steps (position values across groups).
    void beginAtomList(int32_t streamRateShift, int resolution)
    {
        const int32_t positions = 1 << (streamRateShift + 10 - resolution);
        walkEnd_ = int32_t{1 << (resolution + 3)} * (positions - 2);
        walk_ = 0;
    }
    void atom(int32_t gap, int32_t levelClass, uint32_t phase)
    {
        value(TreeSlot::gap, gap);
        symbol(TreeSlot::level, levelClass);
        raw(phase, 3);
        walk_ += gap + 1;
    }
    void endAtomList() { value(TreeSlot::gap, walkEnd_ - walk_); }
    void emptyAtomLists(int32_t streamRateShift, int channels)
    {
        for (int l = 0; l < 5; ++l)
            for (int c = 0; c < channels; ++c) {
                beginAtomList(streamRateShift, l);
                endAtomList();
            }
    }

    // Sync, the four tree descriptions (or the 4-bit keep field), then the items.
    void write(pack::BitWriter& out, bool keepTrees = false) const
    {
        out.writeBits(0x525A, 16);
        out.writeBits(0x5449, 16);
        const auto codes = treeCodes();
        for (const auto& code : codes) {
            if (keepTrees)
                pack::writeKeepPreviousTree(out);
            else
                code.writeDescription(out);
        }
        for (const Item& item : items_) {
            const auto& code = codes[static_cast<size_t>(item.tree)];
            switch (item.kind) {
            case Item::kSymbol: code.writeSymbol(out, item.value); break;
            case Item::kValue: code.writeValue(out, item.value); break;
            case Item::kRaw: out.writeBits(static_cast<uint32_t>(item.value), item.count); break;
            }
        }
    }

private:
    struct Item {
        enum Kind { kSymbol, kValue, kRaw } kind;
        TreeSlot tree;
        int32_t value;
        int count;
    };

    std::array<pack::HuffmanCode, 4> treeCodes() const
    {
        std::array<pack::SymbolCounts, 4> counts;
        for (const Item& item : items_) {
            auto& treeCounts = counts[static_cast<size_t>(item.tree)];
            if (item.kind == Item::kSymbol)
                ++treeCounts[item.value];
            else if (item.kind == Item::kValue)
                pack::countValue(treeCounts, item.value);
        }
        return {pack::HuffmanCode::fromCounts(counts[0]), pack::HuffmanCode::fromCounts(counts[1]),
                pack::HuffmanCode::fromCounts(counts[2]), pack::HuffmanCode::fromCounts(counts[3])};
    }

    std::vector<Item> items_;
    int32_t walk_ = 0;
    int32_t walkEnd_ = 0;
};

// 64-bit FNV-1a over a block's samples as little-endian bytes.
inline uint64_t blockChecksum(const int32_t* samples, size_t count)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < count; ++i) {
        const auto value = static_cast<uint32_t>(samples[i]);
        for (int b = 0; b < 4; ++b) {
            hash ^= (value >> (8 * b)) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

} // namespace zarrow::test
