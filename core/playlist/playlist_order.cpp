/*
 * Chooses which playlist entry plays next. step walks forward to the next index that takes part
 * under selectedOnly. nextEntry either takes one step or, for random play, a random number of
 * steps through the cycle of the items and -1. PlaylistRun keeps the current index, whether
 * anything was tried, a finished flag and a bounded history that previous walks back through.
 */
#include "core/playlist/playlist_order.hpp"

namespace zarrow {

namespace {

bool takesPart(std::span<const uint8_t> selected, int index, const PlayOptions& options)
{
    // Without selectedOnly every index takes part, and selected is not read.
    return !options.selectedOnly || selected[static_cast<size_t>(index)] != 0;
}

int step(int from, std::span<const uint8_t> selected, const PlayOptions& options)
{
    for (int index = from + 1; index < static_cast<int>(selected.size()); ++index)
        if (takesPart(selected, index, options))
            return index;
    return -1;
}

int32_t takingPart(std::span<const uint8_t> selected, const PlayOptions& options)
{
    int32_t count = 0;
    for (int index = 0; index < static_cast<int>(selected.size()); ++index)
        count += takesPart(selected, index, options) ? 1 : 0;
    return count;
}

} // namespace

int32_t PlaylistRandom::oneTo(int32_t limit)
{
    // Rejection keeps every value equally likely, and gives the same numbers on every platform
    // for one seed (the standard distributions may differ between libraries).
    const uint64_t range = static_cast<uint64_t>(limit);
    // usable is the largest multiple of range not above UINT64_MAX; draws at or above it are
    // redrawn so that the modulo favours no value. range must be non-zero, hence limit >= 1.
    const uint64_t usable = UINT64_MAX - UINT64_MAX % range;
    uint64_t draw = engine_();
    while (draw >= usable)
        draw = engine_();
    return static_cast<int32_t>(draw % range) + 1;
}

int nextEntry(int current, std::span<const uint8_t> selected, const PlayOptions& options, PlaylistRandom& random)
{
    if (!options.randomPlay)
        return step(current, selected, options);
    const int32_t count = takingPart(selected, options);
    if (count == 0)
        return -1;
    // With count items the cycle has count + 1 positions, so 1 to count - 1 steps never come back
    // to current; with 3 items that is 1 or 2 steps.
    const int32_t steps = count >= 2 ? random.oneTo(count - 1) : 1;
    int index = current;
    for (int32_t s = 0; s < steps; ++s)
        index = step(index, selected, options);
    return index;
}

int PlaylistRun::next()
{
    if (over_)
        return -1;
    // Every call after the first means the entry returned last has been tried.
    if (started_)
        triedAny_ = true;
    int index = nextEntry(started_ ? current_ : -1, selected_, options_, random_);
    started_ = true;
    if (index == -1) {
        // The run starts over only after something was tried and with looping or random play;
        // otherwise -1 ends it for good.
        if (!triedAny_ || !(options_.randomPlay || options_.infiniteLoop)) {
            over_ = true;
            return -1;
        }
        index = nextEntry(-1, selected_, options_, random_);
    }
    over_ = index == -1;
    current_ = index;
    if (index >= 0) {
        // The oldest index is dropped once kHistory are stored.
        if (played_.size() == kHistory)
            played_.erase(played_.begin());
        played_.push_back(index);
    }
    return index;
}

int PlaylistRun::previous()
{
    if (over_ || played_.empty())
        return -1;
    // The oldest remembered entry is never popped, so repeated calls stop there and keep returning
    // it.
    if (played_.size() > 1)
        played_.pop_back();
    current_ = played_.back();
    return current_;
}

} // namespace zarrow
