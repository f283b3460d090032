#pragma once
// The order in which the playlist player takes the entries: in list order or at random, over
// all entries or only the selected ones, once or for ever.

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace zarrow {

struct PlayOptions {
    bool infiniteLoop = false;
    bool randomPlay = false;
    bool selectedOnly = false;
};

// The random source of one playlist run, seeded once when the run starts, so that draws in
// quick succession do not repeat each other.
class PlaylistRandom {
public:
    explicit PlaylistRandom(uint64_t seed) : engine_(seed) {}
    // A whole number from 1 to limit (limit >= 1), every value equally likely.
    int32_t oneTo(int32_t limit);

private:
    std::mt19937_64 engine_;
};

// The entry after `current` (-1: before the first), or -1 when there is none. selected holds
// one flag per item in display order (non-zero: selected). A step goes to the next item after
// an index (the next selected one with selectedOnly); a step from the last gives -1 and a step
// from -1 the first. Without randomPlay the result is one step ahead; with it, 1 to count - 1
// steps ahead (one step when count is 1) in the cycle of the items and the position -1, where
// count is the number of items taken part.
int nextEntry(int current, std::span<const uint8_t> selected, const PlayOptions& options, PlaylistRandom& random);

// One run of the playlist player over a list that does not change while it runs.
class PlaylistRun {
public:
    PlaylistRun(const PlayOptions& options, std::vector<uint8_t> selected, uint64_t seed)
        : options_(options), selected_(std::move(selected)), random_(seed)
    {
    }

    // The entry to play now, or -1 when the run is over: called once before the first entry
    // and once after each entry tried. Once an entry has been tried, a run with infiniteLoop or
    // randomPlay starts over instead of ending; a run that tried nothing ends.
    int next();
    // Goes back: the entry played before the current one becomes current again and is returned,
    // so that next() goes on after it; with none before it, the current entry. -1 before the
    // first entry and once the run is over. The last kHistory entries played are remembered.
    int previous();

    static constexpr size_t kHistory = 1000;

private:
    PlayOptions options_;
    std::vector<uint8_t> selected_;
    PlaylistRandom random_;
    int current_ = -1;
    bool started_ = false;
    bool triedAny_ = false;
    bool over_ = false;
    std::vector<int> played_;
};

} // namespace zarrow
