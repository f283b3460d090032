/*
 * Tests the table that DecoderState::updateEqualizer builds from 11 band settings. It checks the
 * all-26 defaults, the change each setting makes to its part of the curve, and that a concurrent
 * reader only ever sees whole entries. tableOf copies the atomic entries of a fresh decoder into a
 * plain EqValues so tables can be compared.
 */
#include "core/decoder/equalizer.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "core/decoder/decoder_state.hpp"

namespace zarrow::decoder {
namespace {

using Bands = std::array<uint8_t, 11>;

// A fresh decoder on each call keeps the result independent of earlier updates.
EqValues tableOf(const Bands& bands)
{
    DecoderState decoder;
    decoder.updateEqualizer(bands);
    EqValues values{};
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kEqEntries; ++i)
            values[ch][i] = decoder.eqTable()[ch][i].load();
    return values;
}

const Bands kDefaults{26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26};

TEST(Equalizer, DefaultsGive52InEvenAnd51InOddEntries)
{
    const EqValues table = tableOf(kDefaults);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kEqEntries; ++i)
            EXPECT_EQ(table[ch][i], i % 2 == 0 ? 52 : 51) << ch << " " << i;
}

struct EqChange {
    const char* name;
    int setting;
    uint8_t value;
    std::array<std::vector<std::pair<int, int>>, 2> changes; // per channel: entry, change
};

// Differences against the defaults; every entry not listed stays.
TEST(Equalizer, EachSettingMovesItsPartOfTheCurve)
{
    // Setting 0 moves only channel 0, by -6, or by -7 at entries 2 and 6 modulo 8; entry 2 goes
    // from 52 to 45.
    std::vector<std::pair<int, int>> lowerChannel0;
    for (int i = 0; i < kEqEntries; ++i)
        lowerChannel0.push_back({i, i % 8 == 2 || i % 8 == 6 ? -7 : -6});
    const EqChange cases[] = {
        {"fifth point up by 3", 6, 29,
         {{{{27, 1}, {28, 1}, {29, 2}, {30, 2}, {31, 3}, {32, 3}, {33, 3}, {34, 2}, {35, 2}, {36, 1}, {37, 1}},
           {{27, 1}, {28, 1}, {29, 2}, {30, 2}, {31, 3}, {32, 3}, {33, 3}, {34, 2}, {35, 2}, {36, 1}, {37, 1}}}}},
        {"ninth point up by 3", 10, 29,
         {{{{59, 1}, {60, 1}, {61, 2}, {62, 2}, {63, 3}}, {{59, 1}, {60, 1}, {61, 2}, {62, 2}, {63, 3}}}}},
        {"channel 0 level down by 6", 0, 20, {{lowerChannel0, {}}}},
    };
    const EqValues defaults = tableOf(kDefaults);
    for (const EqChange& c : cases) {
        SCOPED_TRACE(c.name);
        Bands bands = kDefaults;
        bands[c.setting] = c.value;
        const EqValues table = tableOf(bands);
        for (int ch = 0; ch < 2; ++ch) {
            // Value-initialised, so any entry missing from changes is expected to stay at its
            // default.
            std::array<int, kEqEntries> expected{};
            for (const auto& [entry, change] : c.changes[ch])
                expected[entry] = change;
            for (int i = 0; i < kEqEntries; ++i)
                EXPECT_EQ(table[ch][i] - defaults[ch][i], expected[i]) << "channel " << ch << " entry " << i;
        }
    }
}

// The decoding thread reads entries while another thread rebuilds the table: every entry it
// sees belongs to one of the two tables, never to a cleared or half-summed one.
TEST(Equalizer, ReaderSeesOnlyWholeEntries)
{
    DecoderState decoder;
    Bands low = kDefaults;
    low.fill(3);
    // a and b are the only two tables the writer alternates between; low sets every band to 3.
    const EqValues a = tableOf(kDefaults), b = tableOf(low);
    // The reader starts on a whole table before the writer runs.
    decoder.updateEqualizer(kDefaults);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int round = 0; round < 2000; ++round)
            decoder.updateEqualizer(round % 2 ? kDefaults : low);
        done = true;
    });
    int bad = 0;
    while (!done)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kEqEntries; ++i) {
                // A relaxed load is enough because each entry is checked alone, with no order
                // needed between entries.
                const int32_t value = decoder.eqTable()[ch][i].load(std::memory_order_relaxed);
                // Counts values that belong to neither table, such as a cleared or partly summed
                // entry.
                bad += value != a[ch][i] && value != b[ch][i];
            }
    writer.join();
    EXPECT_EQ(bad, 0);
}

} // namespace
} // namespace zarrow::decoder
