/*
 * Tests the atom-list coder, which turns a set of atoms into a list of gaps, by replaying each gap
 * list through a copy of the decoder's walk and checking where it lands. The cases cover
 * hand-worked first gaps, the empty list, random atom sets, and the atoms and grids the coder must
 * refuse. A coded list holds the atoms in walk order, and its last gap always steps past the last
 * group to end the list.
 */
#include "pack/stream/atom_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace zarrow::pack {
namespace {

// One atom the walk reached: its group and its position inside that group.
struct Landing {
    int group;
    int position;
};

// The decoder's walk over a list of gaps; the last gap must end the list.
std::vector<Landing> walk(const std::vector<int32_t>& gaps, const AtomGrid& grid)
{
    // The walk starts at position 1 of group 0. Each gap moves it forward, and any position of F -
    // 1 or more wraps back by F - 2 into the next group, so only positions 1 to F - 2 are ever
    // landed on. For example, with F = 256 a gap of 254 gives position 255, which wraps to
    // position 1 of group 1.
    const int f = grid.positionsPerGroup();
    std::vector<Landing> landings;
    int pos = 1;
    int g = 0;
    for (size_t i = 0; i < gaps.size(); ++i) {
        pos += gaps[i];
        while (pos >= f - 1) {
            pos -= f - 2;
            g += 1;
        }
        // Reaching the group count is the end marker, so it must come from the final gap and lands
        // on no atom.
        if (g >= grid.groupCount()) {
            EXPECT_EQ(i + 1, gaps.size()) << "the list ended early";
            return landings;
        }
        landings.push_back({g, pos});
        // The next gap counts from the position just after the atom, so a gap of 0 lands on the
        // neighbouring position.
        pos += 1;
    }
    ADD_FAILURE() << "the last gap did not end the list";
    return landings;
}

TEST(AtomList, GapsFromTheStartLandAsTheDecoderWalks)
{
    // A grid is built from a resolution index and a stream rate shift; these two give 256
    // positions per group and 128 groups.
    const AtomGrid grid{4, 2}; // F = 256, 128 groups
    EXPECT_EQ(grid.positionsPerGroup(), 256);
    const struct {
        Atom atom;
        int32_t firstGap;
    } cases[] = {
        {{1, 1, 0, 0}, 254},   // position F - 1 is position 1 of the next group
        {{0, 254, 0, 0}, 253}, // the last used position of group 0
        {{0, 1, 0, 0}, 0},
        {{127, 254, 0, 0}, 127 * 254 + 253},
    };
    for (const auto& c : cases) {
        const CodedAtomList coded = codeAtomList(std::vector<Atom>{c.atom}, grid);
        EXPECT_EQ(coded.gaps.front(), c.firstGap);
        const std::vector<Landing> landed = walk(coded.gaps, grid);
        ASSERT_EQ(landed.size(), 1u);
        EXPECT_EQ(landed[0].group, c.atom.group);
        EXPECT_EQ(landed[0].position, c.atom.position);
    }
}

TEST(AtomList, EmptyListIsOneGapPastTheLastGroup)
{
    // Runs every resolution with rate shifts 0 to 2.
    for (int l = 0; l < kResolutionCount; ++l) {
        for (int p = 0; p <= 2; ++p) {
            const AtomGrid grid{l, p};
            const CodedAtomList coded = codeAtomList({}, grid);
            ASSERT_EQ(coded.gaps.size(), 1u);
            // Starting from position 1, a gap of groupCount times (F - 2) lands on position 1 of
            // the first group past the end. For {4, 2} that gap is 128 times 254, or 32512.
            EXPECT_EQ(coded.gaps[0], grid.groupCount() * (grid.positionsPerGroup() - 2));
            EXPECT_TRUE(walk(coded.gaps, grid).empty());
        }
    }
}

TEST(AtomList, RandomSetsLandOnEveryAtomInWalkOrder)
{
    std::mt19937 random(3);
    for (int trial = 0; trial < 200; ++trial) {
        const AtomGrid grid{static_cast<int>(random() % 5), static_cast<int>(random() % 3)};
        std::vector<Atom> atoms;
        // Marks walk indices already taken, so that a random set never holds two atoms on the same
        // spot, which the coder rejects.
        std::vector<bool> used(static_cast<size_t>(grid.endIndex()), false);
        const int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            Atom atom{static_cast<int>(random() % grid.groupCount()),
                      1 + static_cast<int>(random() % (grid.positionsPerGroup() - 2)), static_cast<int>(random() % 40),
                      static_cast<int>(random() % 8)};
            if (trial % 4 == 0)
                atom.position = i % 2 ? 1 : grid.positionsPerGroup() - 2; // group edges
            if (used[static_cast<size_t>(grid.walkIndex(atom))])
                continue;
            used[static_cast<size_t>(grid.walkIndex(atom))] = true;
            atoms.push_back(atom);
        }
        const CodedAtomList coded = codeAtomList(atoms, grid);
        const std::vector<Landing> landed = walk(coded.gaps, grid);
        ASSERT_EQ(landed.size(), atoms.size());
        for (size_t i = 0; i < landed.size(); ++i) {
            EXPECT_EQ(landed[i].group, coded.atoms[i].group);
            EXPECT_EQ(landed[i].position, coded.atoms[i].position);
            if (i > 0) {
                // Walk indices must strictly increase, so the coded list is sorted into walk order
                // with no duplicates.
                EXPECT_LT(grid.walkIndex(coded.atoms[i - 1]), grid.walkIndex(coded.atoms[i]));
            }
        }
        // The coded list holds the same atoms, reordered.
        EXPECT_TRUE(std::is_permutation(atoms.begin(), atoms.end(), coded.atoms.begin(), coded.atoms.end()));
    }
}

TEST(AtomList, RejectsAtomsTheWalkCannotReach)
{
    const AtomGrid grid{2, 1}; // F = 512, 32 groups
    // In order: group 32 of 32 groups, a negative group, position 0, position F - 1, phase 8, and
    // a negative level class, each outside what the walk or the fields allow.
    const Atom bad[] = {{32, 1, 0, 0}, {-1, 1, 0, 0}, {0, 0, 0, 0}, {0, 511, 0, 0}, {0, 5, 0, 8}, {0, 5, -1, 0}};
    for (const Atom& atom : bad)
        EXPECT_THROW(codeAtomList(std::vector<Atom>{atom}, grid), std::invalid_argument);
    // Two atoms on the same group and position are refused even when their level and phase differ.
    EXPECT_THROW(codeAtomList(std::vector<Atom>{{3, 7, 0, 1}, {3, 7, 2, 5}}, grid), std::invalid_argument);
    // Resolution 5 and rate shift 3 lie outside the ranges used elsewhere here (0 to 4 and 0 to
    // 2), and the coder refuses them even for an empty list.
    EXPECT_THROW(codeAtomList({}, AtomGrid{5, 2}), std::invalid_argument);
    EXPECT_THROW(codeAtomList({}, AtomGrid{0, 3}), std::invalid_argument);
}

} // namespace
} // namespace zarrow::pack
