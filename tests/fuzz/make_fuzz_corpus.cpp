// Writes the seed inputs of every fuzz target, made by our own writers, into one folder per
// target: make_fuzz_corpus OUT_DIR EXAMPLE.zr. Each seed is laid out as its target reads its
// input (see the comment at the top of each target). Run by scripts/make-fuzz-corpus.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/playlist/playlist_file.hpp"
#include "pack/container/container_writer.hpp"
#include "pack/container/raw_compressor.hpp"
#include "pack/stream/bit_writer.hpp"
#include "tests/cli/cli_fixtures.hpp"
#include "tests/unit/pack_source/source_fixtures.hpp"

namespace {

using namespace zarrow;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

fs::path outRoot;

// Each target gets its own folder under outRoot, created here before the first seed is written
// into it, so main must set outRoot before any seed function runs.
void write(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const fs::path folder = outRoot / target;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Takes the left side by value and appends the right to that copy, so a control block and a file
// join with `control + file`, leaving both operands unchanged.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One generated Zarrow file and its bare sound stream: the file feeds the container and unpack
// targets, the stream the decoder target.
struct ZarrowSeed {
    std::string name;
    pack::StreamFormat format;
    Bytes file;
    Bytes stream;
};

// Two-frame files of every rate step, channel count and band layout, with raw bytes around one
// 16-bit segment.
std::vector<ZarrowSeed> zarrowSeeds()
{
    std::vector<ZarrowSeed> seeds;
    // Three rates, two channel counts and five layouts give 30 seeds; a seed's index is rate * 10
    // + (channels - 1) * 5 + layout, which is how later code picks seeds[0], seeds[2] and
    // seeds[7].
    for (int rate = 0; rate <= 2; ++rate)
        for (int channels = 1; channels <= 2; ++channels)
            for (int layout = 0; layout <= 4; ++layout) {
                const pack::StreamFormat format{rate, channels, layout};
                constexpr int kFrames = 2;
                // Per channel, two spans of 8192 << rate less a third of one, so the second frame
                // is only partly filled; at rate 0 that is 16384 - 2730 = 13654 samples per
                // channel.
                const int64_t samples = int64_t{channels} * (kFrames * (8192 << rate) - (8192 << rate) / 3);
                test::SourceLayout source = test::wavSource(samples, channels);
                ZarrowSeed seed;
                seed.name = "r" + std::to_string(rate) + "c" + std::to_string(channels) + "l" + std::to_string(layout);
                seed.format = format;
                seed.file = test::zarrowFile(format, kFrames, source, 11025 << rate);
                seed.stream = test::soundStream(format, kFrames);
                seeds.push_back(std::move(seed));
            }
    return seeds;
}

// The densest stream: every frame its sync and four kept trees.
Bytes densestStream(int frames)
{
    pack::BitWriter bits;
    for (int f = 0; f < frames; ++f) {
        // The two 16-bit sync words that open every frame.
        bits.writeBits(0x525A, 16);
        bits.writeBits(0x5449, 16);
        bits.writeBits(0, 12);
        // Only the first frame carries the non-zero 4-bit field with its flag bit and 7-bit value;
        // every later frame writes zero there.
        if (f == 0) {
            bits.writeBits(7, 4);
            bits.writeBit(true);
            bits.writeBits(64, 7);
        } else {
            bits.writeBits(0, 4);
        }
    }
    return bits.bytes();
}

Bytes container(int32_t samples, uint8_t rate, uint8_t channels, uint8_t layout, const Bytes& stream,
                std::vector<SegmentEntry> segments, const Bytes& raw)
{
    const pack::Chunk chunks[] = {pack::fmtChunk(samples, rate, channels, layout, 11025 << rate),
                                  pack::fileChunk(segments, "SEED.WAV"), pack::packedRawChunk(raw),
                                  pack::streamChunk(std::span<const uint8_t>(stream))};
    return pack::writeContainer(chunks);
}

void containerAndUnpackSeeds(const std::vector<ZarrowSeed>& seeds, const Bytes& example)
{
    std::vector<std::pair<std::string, Bytes>> files;
    for (const ZarrowSeed& s : seeds)
        files.push_back({s.name, s.file});
    files.push_back({"example", example});
    // seeds[7] is rate 0, stereo, layout 2, cut to its first 60% of bytes, so the stream ends
    // partway through.
    files.push_back({"cut60", Bytes(seeds[7].file.begin(), seeds[7].file.begin() + ptrdiff_t(seeds[7].file.size() * 6 / 10))});
    // 40 frames of 8192 samples, matching the 40 frames the densest stream holds.
    files.push_back({"densest", container(40 * 8192, 0, 1, 4, densestStream(40), {}, {})});
    // Segments of every encoding, with raw bytes before, between and after them.
    files.push_back({"encodings", container(3 * 8192, 0, 2, 1, seeds[2].stream,
                                            {{1, 0, 10, 400}, {1, 1, 420, 300}, {1, 2, 730, 200}, {2, 1, 940, 800}, {2, 7, 1750, 600}},
                                            test::distinctRawBytes(10 + 10 + 10 + 10 + 10 + 33))});

    // Bombs the header must refuse: a sample count the stream cannot hold, a segment 2 GB past
    // the raw bytes, segments far longer than the stream's samples.
    Bytes countBomb = seeds[0].file;
    // Bytes 20..23 become ff ff ff 7f, which read little-endian as 0x7fffffff, the largest int32.
    for (int b = 0; b < 4; ++b)
        countBomb[20 + size_t(b)] = b == 3 ? 0x7f : 0xff;
    files.push_back({"bomb_samples", countBomb});
    files.push_back({"bomb_raw_gap", container(8192, 0, 1, 0, seeds[0].stream, {{1, 0, 0x7fff0000, 100}}, test::distinctRawBytes(9))});
    files.push_back({"bomb_segments", container(8192, 0, 1, 0, seeds[0].stream,
                                                std::vector<SegmentEntry>(256, SegmentEntry{2, 1, 0, 0x7fffffff}), {})});

    for (const auto& [name, file] : files)
        write("fuzz_container_header", name, Bytes{0} + file);
    // Every output type, rate and Mono over the files, with the default equalizer or a shaped one.
    int i = 0;
    for (const auto& [name, file] : files) {
        // Bomb files always use type 0; otherwise i cycles the type through 0..3 (Original, WAV
        // 8-bit, WAV 16-bit, AU), the speed through 0..2 every four files and Mono every two; bit
        // 6 stays clear, so no run stops after its first block.
        const uint8_t type = name.starts_with("bomb") ? 0 : uint8_t(i % 4), speed = uint8_t((i / 4) % 3), mono = uint8_t((i / 2) % 2);
        Bytes control{uint8_t(type | speed << 3 | mono << 5)};
        for (int b = 0; b < 11; ++b)
            control.push_back(uint8_t(i % 3 == 0 ? 26 : (b * 7 + i) % 53));
        write("fuzz_unpack", name + "_t" + std::to_string(type), control + file);
        ++i;
    }
}

void decoderSeeds(const std::vector<ZarrowSeed>& seeds)
{
    int i = 0;
    for (const ZarrowSeed& s : seeds) {
        // The requested order never exceeds the stream's own; order 0 asks for 2 << 13 = 16384
        // samples, order 1 for 32768.
        const int order = i % (s.format.streamRateShift + 1);
        const uint32_t samples = uint32_t(2) << (order + 13);
        // Bytes 0 and 3 are stored one above their value, which the target's % 5 - 1 and % 7 - 1
        // undo; byte 4 sets mono to i % 2, 3 << 1 for four calls, and bit 3 for a second set-up on
        // every third seed.
        Bytes control{uint8_t(s.format.streamRateShift + 1), uint8_t(order + 1), uint8_t(s.format.channels),
                      uint8_t(s.format.bandLayout + 1), uint8_t((i % 2) | 3 << 1 | (i % 3 == 0 ? 8 : 0))};
        for (int b = 0; b < 4; ++b)
            control.push_back(uint8_t(samples >> (8 * b)));
        for (int b = 0; b < 11; ++b)
            control.push_back(uint8_t(26 + (b * i) % 9));
        // Two plain frames, then on odd seeds a seek to (0x82 & 0x7f) - 2 = 0 before the third
        // call, and finally a seek to 0x81 - 0x80 - 2 = -1.
        for (const int call : {0x00, 0x00, i % 2 ? 0x82 : 0x00, 0x81})
            control.push_back(uint8_t(call));
        write("fuzz_decoder", s.name, control + s.stream);
        ++i;
    }
    // Decodes as order 0, order 0, mono off, layout 4 and four plain calls; bytes 5..8 give a
    // sample count of 5 << 16 = 327680, and the 26s filling the rest serve as equalizer settings
    // and as calls below 0x80.
    Bytes control{1, 1, 1, 5, 0x06, 0, 0, 5, 0};
    control.resize(24, 26);
    write("fuzz_decoder", "densest", control + densestStream(6));
}

void rawDecoderSeeds()
{
    // Packed raw bytes followed by the control the target takes from the end: batch sizes'
    // count, the byte count (two bytes), the start and its kind.
    const Bytes sources[] = {test::distinctRawBytes(300), Bytes(700, 0), pack::testing::rampBytes(500, 3),
                             Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}};
    int i = 0;
    for (const Bytes& raw : sources) {
        const Bytes packed = pack::compressRaw(raw);
        const Bytes tail{uint8_t(i % 3), uint8_t(raw.size() & 0xff), uint8_t(raw.size() >> 8), 0, 0};
        write("fuzz_raw_decoder", "packed" + std::to_string(i), Bytes{3, 17, 200} + packed + tail);
        ++i;
    }
}

void packSourceSeeds()
{
    using namespace pack::testing;
    int i = 0;
    for (const int rate : {11025, 22050, 44100})
        for (const int channels : {1, 2})
            for (const int bits : {8, 16}) {
                Bytes chunks;
                putChunk(chunks, "fmt ", fmtBody(1, channels, rate, bits));
                // A five-byte LIST body, so the reader must step over a pad byte.
                if (i % 3 == 1)
                    putChunk(chunks, "LIST", Bytes{'I', 'N', 'F', 'O', 'x'}); // odd: a pad byte follows
                putChunk(chunks, "data", rampBytes(size_t(600 * channels * bits / 8), i));
                // Even i adds a second, shorter data chunk of 90 sample frames after the 600-frame
                // one.
                if (i % 2 == 0)
                    putChunk(chunks, "data", rampBytes(size_t(90 * channels * bits / 8), i + 1));
                write("fuzz_pack_source", "wav_" + std::to_string(rate) + "_" + std::to_string(channels) + "_" + std::to_string(bits),
                      Bytes{uint8_t((i % 2 ? 0xE0 : 0) | i % 6)} + riffWave(chunks));
                ++i;
            }
    for (const uint32_t encoding : {1u, 2u})
        for (const uint32_t channels : {1u, 2u})
            write("fuzz_pack_source", "au_" + std::to_string(encoding) + "_" + std::to_string(channels),
                  Bytes{uint8_t(0xE0 | (encoding + channels))} + auFile(encoding, 22050, channels, "seed annotation", rampBytes(800 * channels), 800 * channels));
}

void playlistSeeds()
{
    const std::vector<PlaylistEntry> entries = {makePlaylistEntry("C:\\MUSIC\\ONE.ZR", "\x01selected"),
                                                makePlaylistEntry("two.zr", ""),
                                                makePlaylistEntry("D:\\a longer path\\with blanks\\three.zr", "\x03 also selected"),
                                                makePlaylistEntry(std::string(255, 'n'), std::string(255, 'c'))};
    const Bytes file = playlistFileBytes(entries);
    for (uint8_t options = 0; options < 8; ++options) {
        // Bits 3-7 hold options + 2, so options 5 makes the run ask 4 * 7 + 1 = 29 times; the
        // first seed byte is the options value.
        Bytes control{uint8_t(options | (options + 2) << 3), options, 1, 2, 3, 4, 5, 6, 7};
        // Options 5 and 6 keep only the first 1000 or 700 bytes of the file; every other seed
        // keeps it whole.
        const size_t keep = options == 5 ? 1000 : options == 6 ? 700 : file.size();
        write("fuzz_playlist", "options" + std::to_string(options), control + Bytes(file.begin(), file.begin() + ptrdiff_t(keep)));
    }
}

void commandLineSeeds()
{
    const char* lines[] = {"", "music.zr", "music.zr /p", "\"C:\\My Music\\song.zr\" /p", "\"C:\\My Music\\song.zr\"x\tplay more",
                           "\"unterminated name", "a.zr \t  \t", "\"\" /p"};
    int i = 0;
    for (const char* line : lines)
        write("fuzz_command_line", "line" + std::to_string(i++), Bytes(line, line + std::char_traits<char>::length(line)));
}

void settingsSeeds()
{
    // Per subkey one byte (0 made now, 1 there already, 2 unavailable), per value a kind byte
    // (0x80 and above: a number) and four bytes; the groups hold 14, 6, 3, 3 and 2 values.
    const int values[] = {14, 6, 3, 3, 2};
    const auto store = [&](uint8_t subkey, uint32_t (*value)(int, int)) {
        Bytes out;
        for (int g = 0; g < 5; ++g) {
            out.push_back(subkey);
            // A subkey other than the existing one is followed by no value bytes, so the value
            // function, null for those seeds, is never called.
            if (subkey != 1)
                continue;
            for (int v = 0; v < values[g]; ++v) {
                const uint32_t x = value(g, v);
                // The 0xdeadbeef marker writes a kind byte of 0x10, which the store reads as a
                // missing value; any other value is stored as a number.
                out.push_back(x == 0xdeadbeef ? 0x10 : 0x80);
                for (int b = 0; b < 4; ++b)
                    out.push_back(uint8_t(x >> (8 * b)));
            }
        }
        return out;
    };
    write("fuzz_settings", "created", store(0, nullptr));
    write("fuzz_settings", "unavailable", store(2, nullptr));
    // Band values 26 and the first value of group 2 at 2; everything else is zero.
    write("fuzz_settings", "defaults", store(1, [](int g, int v) -> uint32_t { return g == 0 && v < 11 ? 26 : g == 2 && v == 0 ? 2 : 0; }));
    write("fuzz_settings", "extremes", store(1, [](int g, int v) -> uint32_t { return (g + v) % 2 ? 0xffffffffu : 0x80000000u; }));
    write("fuzz_settings", "missing", store(1, [](int, int v) -> uint32_t { return v % 2 ? 0xdeadbeef : 3; }));
}

} // namespace

int main(int argc, char** argv)
{
    // Exits with 2 unless both the output folder and the example file are given.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_corpus OUT_DIR EXAMPLE.zr\n");
        return 2;
    }
    outRoot = argv[1];
    const std::vector<ZarrowSeed> seeds = zarrowSeeds();
    containerAndUnpackSeeds(seeds, readFile(argv[2]));
    decoderSeeds(seeds);
    rawDecoderSeeds();
    packSourceSeeds();
    playlistSeeds();
    commandLineSeeds();
    settingsSeeds();
    return 0;
}
