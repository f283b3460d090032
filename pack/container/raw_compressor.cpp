#include "pack/container/raw_compressor.hpp"

#include <algorithm>
#include <array>
#include <memory>

namespace zarrow::pack {

namespace {

constexpr int kMaxDistance = 1024;
constexpr int kMinCopy = 2; // a one-byte copy (17 bits) costs more than a literal (9 bits)
constexpr int kMaxCopy = 64;
// Chain links live in a ring twice the window: a link is overwritten only after its position
// has fallen out of reach.
constexpr int kChainRing = 2048;

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}

    void put(uint32_t value, int bits)
    {
        buffer_ |= uint64_t{value} << count_;
        count_ += bits;
        while (count_ >= 8) {
            out_.push_back(static_cast<uint8_t>(buffer_));
            buffer_ >>= 8;
            count_ -= 8;
        }
    }

    void flush()
    {
        if (count_ > 0)
            out_.push_back(static_cast<uint8_t>(buffer_));
        buffer_ = 0;
        count_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint64_t buffer_ = 0;
    int count_ = 0;
};

// Hash chains over the two bytes starting at each position.
class MatchFinder {
public:
    explicit MatchFinder(std::span<const uint8_t> data) : data_(data) { heads_.fill(-1); }

    void insert(int32_t position)
    {
        if (static_cast<size_t>(position) + 1 >= data_.size())
            return;
        const int key = pairAt(position);
        links_[position % kChainRing] = heads_[key];
        heads_[key] = position;
    }

    struct Match {
        int length = 0;
        int distance = 0;
    };

    // The longest earlier match for the bytes at position, within reach.
    Match longest(int32_t position) const
    {
        Match best;
        const int maxLength = static_cast<int>(std::min<size_t>(kMaxCopy, data_.size() - position));
        if (maxLength < kMinCopy)
            return best;
        const uint8_t* target = data_.data() + position;
        for (int32_t candidate = heads_[pairAt(position)];
             candidate >= 0 && position - candidate <= kMaxDistance;
             candidate = links_[candidate % kChainRing]) {
            const uint8_t* source = data_.data() + candidate;
            // Overlapping matches are fine: the decoder copies byte by byte.
            int length = 0;
            while (length < maxLength && source[length] == target[length])
                ++length;
            if (length > best.length) {
                best = {length, position - candidate};
                if (length == maxLength)
                    break;
            }
        }
        return best;
    }

private:
    int pairAt(int32_t position) const { return data_[position] | data_[position + 1] << 8; }

    std::span<const uint8_t> data_;
    std::array<int32_t, 65536> heads_;
    std::array<int32_t, kChainRing> links_{};
};

} // namespace

std::vector<uint8_t> compressRaw(std::span<const uint8_t> bytes)
{
    // The decoder's history starts as zeros: put them in front so copies may reach into them.
    std::vector<uint8_t> data(kMaxDistance, 0);
    data.insert(data.end(), bytes.begin(), bytes.end());
    const auto end = static_cast<int32_t>(data.size());

    auto finder = std::make_unique<MatchFinder>(data);
    for (int32_t p = 0; p < kMaxDistance; ++p)
        finder->insert(p);

    std::vector<uint8_t> out;
    out.reserve(bytes.size() / 2 + 16);
    BitWriter writer(out);
    for (int32_t p = kMaxDistance; p < end;) {
        const MatchFinder::Match match = finder->longest(p);
        if (match.length >= kMinCopy) {
            writer.put(0, 1);
            writer.put(static_cast<uint32_t>(match.length - 1), 6);
            writer.put(static_cast<uint32_t>(match.distance - 1), 10);
            for (int i = 0; i < match.length; ++i)
                finder->insert(p + i);
            p += match.length;
        } else {
            writer.put(1, 1);
            writer.put(data[p], 8);
            finder->insert(p);
            ++p;
        }
    }
    writer.flush();
    return out;
}

} // namespace zarrow::pack
