#pragma once
// A frame whose own data holds the sync pattern, for the false-sync checks.

#include <array>
#include <stdexcept>

#include "pack/stream/frame_writer.hpp"

namespace zarrow::pack::testing {

// A mono frame whose L = 4 atom list spells out the sync in its own bits. With every gap 0
// and four level classes equally often, an atom is: gap code 0, two bits of level class, three
// of phase. The sync has a 0 at every sixth bit from bit 5, so six atoms can carry it.
// With markerGroup, one more atom of each class lies in that group, after the hidden ones, so
// that frames can be told apart without disturbing the pattern.
inline FrameContent frameHidingASync(int markerGroup = -1)
{
    const StreamFormat format{2, 1, 4};
    std::array<int, 32> sync{};
    for (int i = 0; i < 32; ++i)
        sync[static_cast<size_t>(i)] = static_cast<int>((kSyncPattern >> i) & 1u);
    std::vector<Atom> atoms;
    std::array<int, 4> perClass{};
    for (int j = 0; j < 6; ++j) {
        const auto bit = [&](int i) { return i < 32 ? sync[static_cast<size_t>(i)] : 0; };
        if (j > 0 && bit(6 * j - 1) != 0) // must land on a gap code
            throw std::logic_error("the sync does not fit the atom layout");
        const int levelClass = bit(6 * j) << 1 | bit(6 * j + 1);
        const int phase = bit(6 * j + 2) | bit(6 * j + 3) << 1 | bit(6 * j + 4) << 2;
        atoms.push_back({0, 1 + j, levelClass, phase});
        ++perClass[static_cast<size_t>(levelClass)];
    }
    for (int levelClass = 0; levelClass < 4; ++levelClass)
        while (perClass[static_cast<size_t>(levelClass)]++ < 6)
            atoms.push_back({0, 1 + static_cast<int>(atoms.size()), levelClass, 0});
    for (int levelClass = 0; markerGroup >= 0 && levelClass < 4; ++levelClass)
        atoms.push_back({markerGroup, 10 + 20 * levelClass, levelClass, 2});
    FrameContent content = silentFrame(format);
    content.channels[0].atoms[4] = atoms;
    return content;
}

} // namespace zarrow::pack::testing
