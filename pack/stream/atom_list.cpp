/*
 * Checks each atom against the grid, sorts the atoms into walk order and turns their walk indices
 * into gaps, ending with the gap that reaches endIndex.
 */
#include "pack/stream/atom_list.hpp"

#include <algorithm>
#include <stdexcept>

namespace zarrow::pack {

int64_t AtomGrid::walkIndex(const Atom& atom) const
{
    return int64_t{atom.group} * (positionsPerGroup() - 2) + atom.position - 1;
}

CodedAtomList codeAtomList(std::span<const Atom> atoms, const AtomGrid& grid)
{
    if (grid.resolution < 0 || grid.resolution >= kResolutionCount)
        throw std::invalid_argument("atom resolution outside 0..4");
    if (grid.streamRateShift < 0 || grid.streamRateShift > 2)
        throw std::invalid_argument("stream rate order outside 0..2");
    for (const Atom& atom : atoms) {
        if (atom.group < 0 || atom.group >= grid.groupCount())
            throw std::invalid_argument("atom group outside the frame");
        if (atom.position < 1 || atom.position > grid.positionsPerGroup() - 2)
            throw std::invalid_argument("atom position outside 1..F-2");
        if (atom.phase < 0 || atom.phase > 7)
            throw std::invalid_argument("atom phase outside 0..7");
        if (atom.levelClass < 0)
            throw std::invalid_argument("negative atom level class");
    }
    CodedAtomList coded;
    coded.atoms.assign(atoms.begin(), atoms.end());
    // Equal walk indices end up adjacent, where the duplicate test below catches them.
    std::stable_sort(coded.atoms.begin(), coded.atoms.end(),
                     [&](const Atom& a, const Atom& b) { return grid.walkIndex(a) < grid.walkIndex(b); });
    int64_t walked = 0;
    for (const Atom& atom : coded.atoms) {
        const int64_t target = grid.walkIndex(atom);
        // After sorting, a repeat of the previous index gives target = walked - 1.
        if (target < walked)
            throw std::invalid_argument("two atoms at one position");
        // With L = 4 and p = 0, F = 64 and each group walks 62 positions. Atoms at group 0
        // position 1 and group 1 position 3 have indices 0 and 64, giving gaps 0 and 63, and the
        // end gap is 128 · 62 - 65 = 7871. An empty list has only the end gap.
        coded.gaps.push_back(static_cast<int32_t>(target - walked));
        walked = target + 1;
    }
    coded.gaps.push_back(static_cast<int32_t>(grid.endIndex() - walked));
    return coded;
}

} // namespace zarrow::pack
