/*
 * Tests PlaylistRun, which hands out playlist entry indices one at a time through next(),
 * returning -1 at the end, and steps back through previous(). PlayOptions switch on looping,
 * random order and selected-only play. A table fixes the first eight indices for each option mix,
 * and a further test walks back and forth. Random order is checked through nextEntry with a
 * PlaylistRandom generator: the members plus one place before the first form a cycle, and each
 * draw must move 1 to count - 1 places ahead. Last come seed reproducibility and the spread of
 * oneTo.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/playlist/playlist_order.hpp"

namespace zarrow {
namespace {

// Collects indices until the run returns -1 or limit are gathered, so endless runs are cut at
// limit. A nonzero byte in selected marks that entry, as SelectedInListOrder shows.
std::vector<int> firstEntries(const PlayOptions& options, std::vector<uint8_t> selected, size_t limit, uint64_t seed = 1)
{
    PlaylistRun run(options, std::move(selected), seed);
    std::vector<int> played;
    for (int index = run.next(); index != -1 && played.size() < limit; index = run.next())
        played.push_back(index);
    return played;
}

struct RunCase {
    const char* name;
    PlayOptions options;
    std::vector<uint8_t> selected;
    std::vector<int> expected; // the first entries played; a run that ends shows all of them
};

class PlaylistRunOrder : public testing::TestWithParam<RunCase> {};

TEST_P(PlaylistRunOrder, PlaysInTheExpectedOrder)
{
    const RunCase& c = GetParam();
    EXPECT_EQ(firstEntries(c.options, c.selected, 8), c.expected);
}

// Designated initializers follow declaration order, which kEverything shows to be infiniteLoop,
// randomPlay, selectedOnly; so {false, true, false} further down is random play alone.
const PlayOptions kInOrder{};
const PlayOptions kLoop{.infiniteLoop = true};
const PlayOptions kRandom{.randomPlay = true};
const PlayOptions kSelected{.selectedOnly = true};
const PlayOptions kSelectedLoop{.infiniteLoop = true, .selectedOnly = true};
const PlayOptions kEverything{.infiniteLoop = true, .randomPlay = true, .selectedOnly = true};

// ThreeInOrder shows that the selection flags are ignored without selectedOnly. With one selected
// entry, random play repeats it endlessly, cut here at eight.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistRunOrder,
    testing::Values(RunCase{"EmptyInOrder", kInOrder, {}, {}}, RunCase{"EmptyLoop", kLoop, {}, {}},
                    RunCase{"EmptyRandom", kRandom, {}, {}}, RunCase{"NothingSelected", kEverything, {0, 0, 0}, {}},
                    RunCase{"ThreeInOrder", kInOrder, {0, 1, 0}, {0, 1, 2}},
                    RunCase{"ThreeLooped", kLoop, {0, 0, 0}, {0, 1, 2, 0, 1, 2, 0, 1}},
                    RunCase{"SelectedInListOrder", kSelected, {0, 1, 0, 1, 1}, {1, 3, 4}},
                    RunCase{"SelectedLooped", kSelectedLoop, {1, 0, 1}, {0, 2, 0, 2, 0, 2, 0, 2}},
                    RunCase{"RandomWithOneEntryRepeatsIt", kRandom, {0}, {0, 0, 0, 0, 0, 0, 0, 0}},
                    RunCase{"RandomOverOneSelected", kEverything, {0, 0, 1}, {2, 2, 2, 2, 2, 2, 2, 2}}),
    [](const testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

// Position in the cycle of the items taking part and the place before the first (-1).
int cyclePlace(int index, const std::vector<int>& members)
{
    // A member's place is its index in members plus 1; -1 and any non-member get place 0, so the
    // cycle has members.size() + 1 places.
    for (size_t k = 0; k < members.size(); ++k)
        if (members[k] == index)
            return static_cast<int>(k) + 1;
    return 0;
}

// Back goes to the entries played before, in the reverse order, and stays at the first; the
// run then goes on after the entry gone back to. Random runs go back through what they drew.
TEST(PlaylistRunBack, ReturnsToTheEntriesPlayedBeforeAndGoesOnFromThere)
{
    PlaylistRun inOrder({}, {0, 0, 0, 0}, 1);
    EXPECT_EQ(inOrder.previous(), -1) << "nothing played yet";
    EXPECT_EQ(inOrder.next(), 0);
    EXPECT_EQ(inOrder.next(), 1);
    EXPECT_EQ(inOrder.next(), 2);
    // The current entry is 2, so going back gives the one played before it.
    EXPECT_EQ(inOrder.previous(), 1);
    EXPECT_EQ(inOrder.previous(), 0);
    EXPECT_EQ(inOrder.previous(), 0) << "the first entry again";
    EXPECT_EQ(inOrder.next(), 1);
    EXPECT_EQ(inOrder.next(), 2);
    EXPECT_EQ(inOrder.next(), 3);
    EXPECT_EQ(inOrder.next(), -1);
    EXPECT_EQ(inOrder.previous(), -1) << "the run is over";

    PlaylistRun random({false, true, false}, {0, 0, 0, 0, 0}, 11);
    std::vector<int> drawn;
    for (int i = 0; i < 6; ++i)
        drawn.push_back(random.next());
    // drawn[5] is the current entry, so going back starts at drawn[4] and ends at drawn[0].
    for (int i = 4; i >= 0; --i)
        EXPECT_EQ(random.previous(), drawn[static_cast<size_t>(i)]) << i;
}

TEST(PlaylistRandomOrder, EachNextEntryLiesOneToCountMinusOneStepsAhead)
{
    const struct {
        PlayOptions options;
        std::vector<uint8_t> selected;
        std::vector<int> members;
    } cases[] = {
        {kRandom, {0, 0, 0, 0, 0}, {0, 1, 2, 3, 4}},
        {kEverything, {1, 0, 1, 1, 0, 1}, {0, 2, 3, 5}},
        {kRandom, {0, 0}, {0, 1}},
    };
    for (const auto& c : cases) {
        const int count = static_cast<int>(c.members.size());
        const int cycle = count + 1;
        PlaylistRandom random(42);
        std::set<int> stepsSeen;
        // Draws start from before the first entry and from the first and last member, which covers
        // the wrap to -1.
        for (int current : std::vector<int>{-1, c.members.front(), c.members.back()})
            for (int draw = 0; draw < 200; ++draw) {
                const int next = nextEntry(current, c.selected, c.options, random);
                // Counts the steps forward around the cycle: with members {0, 1, 2} the cycle is
                // 4, and going from 2 (place 3) to -1 (place 0) is (0 - 3 + 4) % 4 = 1 step.
                const int steps = (cyclePlace(next, c.members) - cyclePlace(current, c.members) + cycle) % cycle;
                ASSERT_TRUE(next == -1 || cyclePlace(next, c.members) > 0) << next;
                ASSERT_GE(steps, 1);
                // So a draw never stays in place or makes a full turn; with two members only one
                // step size is possible.
                ASSERT_LE(steps, count - 1);
                stepsSeen.insert(steps);
            }
        // Every step size turns up: one generator drawn again and again, not a fresh one.
        EXPECT_EQ(static_cast<int>(stepsSeen.size()), count - 1);
    }
}

TEST(PlaylistRandomOrder, RunsOnAfterPassingTheEndAndFollowsTheRule)
{
    // Three entries: after entry 1 one step gives 2; two steps give -1, and the run starts
    // over on entry 0 or 1. Only entry 1 can follow itself, and the run never ends.
    PlaylistRun run(kRandom, {0, 0, 0}, 7);
    int previous = run.next();
    std::set<std::pair<int, int>> pairs;
    for (int i = 0; i < 400; ++i) {
        const int next = run.next();
        ASSERT_NE(next, -1);
        pairs.insert({previous, next});
        previous = next;
    }
    const std::set<std::pair<int, int>> possible = {{0, 1}, {0, 2}, {1, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    EXPECT_EQ(pairs, possible);
}

TEST(PlaylistRandomOrder, SeedsGiveDifferentRunsAndTheSameSeedTheSameRun)
{
    const std::vector<uint8_t> tenEntries(10, 0);
    EXPECT_EQ(firstEntries(kRandom, tenEntries, 30, 5), firstEntries(kRandom, tenEntries, 30, 5));
    // With ten entries and 30 draws, seeds 5 and 6 must give different runs.
    EXPECT_NE(firstEntries(kRandom, tenEntries, 30, 5), firstEntries(kRandom, tenEntries, 30, 6));
}

TEST(PlaylistRandomOrder, OneToCoversItsRangeEvenly)
{
    PlaylistRandom random(3);
    std::vector<int> counts(8, 0);
    for (int i = 0; i < 8000; ++i) {
        const int32_t value = random.oneTo(7);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 7);
        ++counts[static_cast<size_t>(value)];
    }
    for (int value = 1; value <= 7; ++value)
        EXPECT_NEAR(counts[static_cast<size_t>(value)], 8000 / 7, 150) << value;
}

} // namespace
} // namespace zarrow
