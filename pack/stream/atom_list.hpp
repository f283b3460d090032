#pragma once
// Atom lists: the coded components of one resolution L (0..4) and stream channel.
//
// The decoder walks a position through 2^(L+3) groups of F = 2^(p+10-L) position values, of
// which 1..F-2 are used (p = streamRateShift). It starts at group 0, position 1; each gap moves
// the position on, and whole groups are carried (position F-1 is position 1 of the next group);
// after each atom the position moves one further. The list ends with a gap that carries the
// position past the last group. Written: per atom gap, level class, 3-bit phase; then the end gap.

#include <cstdint>
#include <span>
#include <vector>

namespace zarrow::pack {

inline constexpr int kResolutionCount = 5;

struct Atom {
    int group = 0;      // 0 .. 2^(L+3) - 1
    int position = 1;   // 1 .. F - 2; the bin is position >> (4 - L)
    int levelClass = 0; // symbol of the level tree
    int phase = 0;      // 0..7, in eighths of a turn
    bool operator==(const Atom&) const = default;
};

struct AtomGrid {
    int resolution = 0;      // L, 0..4
    int streamRateShift = 0; // p, 0..2

    int groupCount() const { return 1 << (resolution + 3); }
    int positionsPerGroup() const { return 1 << (streamRateShift + 10 - resolution); } // F
    // Positions walked before the atom's: group * (F - 2) + position - 1.
    int64_t walkIndex(const Atom& atom) const;
    // Walk index of the first position past the last group.
    int64_t endIndex() const { return int64_t{groupCount()} * (positionsPerGroup() - 2); }
};

struct CodedAtomList {
    std::vector<Atom> atoms;   // in walk order
    std::vector<int32_t> gaps; // one per atom, then the end gap
};

// Sorts the atoms into walk order and computes the gaps that land the decoder on each.
// Throws std::invalid_argument for a resolution or rate order out of range, an atom outside
// the grid, a phase outside 0..7, a negative level class, or two atoms at one position.
CodedAtomList codeAtomList(std::span<const Atom> atoms, const AtomGrid& grid);

} // namespace zarrow::pack
