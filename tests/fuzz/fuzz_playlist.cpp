// The play list file reader on arbitrary bytes, and the order in which the playlist player
// takes the entries read.
//   byte 0: play options (bit 0 loop, bit 1 random, bit 2 selected only) and the number of
//   entries asked for (bits 3-7, times 4); bytes 1..8: the random seed; the rest: the file.
// Every entry read has fields of at most 255 characters; writing the entries and reading them
// again gives them back. Each entry the run gives lies in the list and, with selected only, is
// selected (an entry is selected when its comment starts with an odd byte); a run ends only
// when nothing takes part or when it neither loops nor plays at random.

#include <cstring>
#include <vector>

#include "core/playlist/playlist_file.hpp"
#include "core/playlist/playlist_order.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

using namespace zarrow;

constexpr size_t kControlBytes = 9;

bool sameEntries(const std::vector<PlaylistEntry>& a, const std::vector<PlaylistEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (playlistFieldText(a[i].fileName) != playlistFieldText(b[i].fileName) ||
            playlistFieldText(a[i].comment) != playlistFieldText(b[i].comment))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kControlBytes)
        return 0;
    PlayOptions options;
    options.infiniteLoop = (data[0] & 1) != 0;
    options.randomPlay = (data[0] & 2) != 0;
    options.selectedOnly = (data[0] & 4) != 0;
    const int asks = 4 * (data[0] >> 3) + 1;
    uint64_t seed = 0;
    std::memcpy(&seed, data + 1, sizeof seed);
    const fuzz::ExactBytes file({data + kControlBytes, size - kControlBytes});

    const std::vector<PlaylistEntry> entries = parsePlaylistFile(file.span());
    fuzz::require(entries.size() <= file.span().size() / kPlaylistFieldSize);
    for (const PlaylistEntry& e : entries)
        fuzz::require(playlistFieldText(e.fileName).size() <= kPlaylistFieldMaxText &&
                      playlistFieldText(e.comment).size() <= kPlaylistFieldMaxText);
    const std::vector<uint8_t> written = playlistFileBytes(entries);
    fuzz::require(written.size() == entries.size() * sizeof(PlaylistEntry));
    fuzz::require(sameEntries(parsePlaylistFile(written), entries));

    std::vector<uint8_t> selected(entries.size());
    int selectedCount = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        selected[i] = static_cast<uint8_t>(entries[i].comment[0] & 1);
        selectedCount += selected[i];
    }
    const int takingPart = options.selectedOnly ? selectedCount : int(entries.size());
    PlaylistRun run(options, selected, seed);
    int previous = -1;
    for (int i = 0; i < asks; ++i) {
        const int index = run.next();
        if (index == -1) {
            fuzz::require(takingPart == 0 || (i > 0 && (!(options.infiniteLoop || options.randomPlay))));
            fuzz::require(run.next() == -1); // an ended run stays ended
            break;
        }
        fuzz::require(index >= 0 && size_t(index) < entries.size());
        fuzz::require(!options.selectedOnly || selected[size_t(index)] != 0);
        // In list order each entry comes after the one before, until the list starts over.
        if (!options.randomPlay && previous != -1 && index <= previous)
            fuzz::require(options.infiniteLoop);
        previous = index;
    }
    return 0;
}
