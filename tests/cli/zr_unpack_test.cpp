/*
 * Runs the built zr in scratch folders and checks what `unpack` writes, mostly by comparing it
 * byte for byte with `unpackedInProcess` on the same file and settings. Inputs come from
 * `stereoFile`, and each test writes them into a fresh `ZrFolder`, runs zr through the shell, then
 * reads back the folder's files and the caught standard error. Beyond the bytes, the tests check
 * header fields, where raw source bytes land, parallel against serial runs, name sanitising,
 * overwrite rules, devices and pipes, and the exit status and one-line messages for each failure.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "cli/cli_fixtures.hpp"
#include "cli/zr_test_support.hpp"

namespace zarrow::test {
namespace {

constexpr int kFrames = 3;
// With 3 frames: 2 * (98304 - 10922) = 174764 interleaved samples, 87382 per channel.
constexpr int64_t kStreamSamples = 2 * (int64_t{kFrames} * 32768 - 32768 / 3); // stereo

// A stereo 44100 Hz file of three frames whose source was a 16-bit WAV file.
std::vector<uint8_t> stereoFile(const std::string& sourceName = "SOUND.WAV", int bandLayout = 0)
{
    // `source` is built with the same arguments by the first test below, so its `rawBytes` and
    // segments describe this file's source.
    SourceLayout source = wavSource(kStreamSamples, 2);
    source.sourceName = sourceName;
    return zarrowFile({2, 2, bandLayout}, kFrames, source, 44100);
}

// The top byte is widened before the shift by 24 so it stays in unsigned range; e.g. bytes 44 AC
// 00 00 give 44100.
uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

// Big-endian, as AU headers store fields; e.g. bytes 00 00 2B 11 give 11025.
uint32_t be32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t{b[at]} << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

TEST(ZrUnpack, EveryOutputTypeMatchesTheLibraryWithItsSettings)
{
    // The bands paired with every case that passes no --eq.
    constexpr std::array<uint8_t, 11> kDefaultBands{26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26};
    // Each case pairs zr's arguments with the settings the in-process run must use. In the table,
    // --rate 11025 goes with speed 0, 22050 with speed 1 and no --rate with 2. A rate and channel
    // count of 0 mean no header fields are checked.
    const struct {
        std::string arguments;
        uint8_t fileType;
        uint8_t speed;
        bool mono;
        std::array<uint8_t, 11> bands;
        uint32_t rate;     // stated by a WAV or AU header
        uint32_t channels;
    } cases[] = {
        {"", kFileTypeOriginal, 2, false, kDefaultBands, 0, 0},
        {"--type original --rate 11025 --mono", kFileTypeOriginal, 0, true, kDefaultBands, 0, 0},
        {"--type wav8", kFileTypeWav8, 2, false, kDefaultBands, 44100, 2},
        {"--type wav16 --rate 22050 --mono --eq 20,30,29,0,26,12,255,1,2,3,29", kFileTypeWav16, 1, true,
         {20, 30, 29, 0, 26, 12, 255, 1, 2, 3, 29}, 22050, 1},
        {"--type au --rate 11025", kFileTypeAu, 0, false, kDefaultBands, 11025, 2},
    };
    const std::vector<uint8_t> file = stereoFile();
    // Built separately because the packed file carries no layout to compare the raw bytes against.
    const SourceLayout source = wavSource(kStreamSamples, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        ZrFolder folder;
        writeBytes(folder / "in.zr", file);
        const ZrResult result = folder.run("unpack in.zr " + c.arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        // The output takes the stored name SOUND.WAV whatever the type, and nothing else is left
        // beside it.
        EXPECT_EQ(folder.files(), (std::vector<std::string>{"SOUND.WAV", "in.zr"}));
        const std::vector<uint8_t> written = readBytes(folder / "SOUND.WAV");

        PlayerSettings settings;
        settings.file.fileType = c.fileType;
        settings.output.speed = c.speed;
        settings.output.downmixToMono = c.mono ? 1 : 0;
        settings.equalizer.bands = c.bands;
        EXPECT_EQ(written, unpackedInProcess(file, settings));

        // Guards the header reads and the 44-byte comparisons below.
        ASSERT_GT(written.size(), 44u);
        if (c.fileType == kFileTypeOriginal) {
            // The source file: its raw header, the segment, its trailer.
            const size_t size = source.rawBytes.size() + size_t(source.segments[0].length);
            ASSERT_EQ(written.size(), size);
            EXPECT_TRUE(std::equal(source.rawBytes.begin(), source.rawBytes.begin() + 44, written.begin()));
            EXPECT_TRUE(std::equal(source.rawBytes.begin() + 44, source.rawBytes.end(), written.end() - (source.rawBytes.size() - 44)));
        } else if (c.fileType == kFileTypeAu) {
            // The data size at byte 8 covers everything after a 28-byte header.
            EXPECT_EQ(be32(written, 16), c.rate);
            EXPECT_EQ(be32(written, 20), c.channels);
            EXPECT_EQ(be32(written, 8), written.size() - 28);
        } else {
            // Only the low byte of the channel field at 22 is compared; the data size at 40 covers
            // everything after the 44-byte header.
            EXPECT_EQ(le32(written, 24), c.rate);
            EXPECT_EQ(written[22], c.channels);
            EXPECT_EQ(le32(written, 40), written.size() - 44);
        }
    }
}

TEST(ZrUnpack, OriginalRebuildsEveryNonAudioByte)
{
    // A source with three segments in different encodings and raw bytes before, between and
    // after them; each later segment starts after the 1024 samples the rebuild drops.
    SourceLayout source;
    source.rawBytes = distinctRawBytes(100 + 37 + 1 + 250);
    // Layout: raw 0–99, segment 100–30099, raw 30100–30136, segment 30137–50137, raw 50138,
    // segment 50139–90138, raw 90139–90388. That gives 388 raw bytes and 90389 in total.
    source.segments = {{1, kEncodingUnsigned, 100, 30'000}, {1, kEncodingMuLaw, 30'137, 20'001}, {2, 5, 50'139, 40'000}};
    const std::vector<uint8_t> file = zarrowFile({2, 2, 1}, kFrames, source, 44100);
    ZrFolder folder;
    writeBytes(folder / "in.zr", file);
    ASSERT_EQ(folder.run("unpack in.zr").status, 0);
    const std::vector<uint8_t> written = readBytes(folder / "SOUND.WAV");
    ASSERT_EQ(written.size(), 90'139u + 250);

    std::vector<uint8_t> rawWritten;
    // Gathers the written bytes at the raw positions, in order, to compare with `rawBytes` as one
    // run.
    const auto take = [&](size_t from, size_t count) { rawWritten.insert(rawWritten.end(), written.begin() + from, written.begin() + from + count); };
    take(0, 100);
    take(30'100, 37);
    take(50'138, 1);
    take(90'139, 250);
    EXPECT_EQ(rawWritten, source.rawBytes);
    // Beyond the raw bytes, the audio must match the library's output with default settings.
    EXPECT_EQ(written, unpackedInProcess(file, PlayerSettings{}));
}

TEST(ZrUnpack, ParallelOutputEqualsSerialOutput)
{
    for (const std::string type : {"wav16", "original", "au"}) {
        SCOPED_TRACE(type);
        ZrFolder serial, parallel;
        for (int i = 0; i < 4; ++i) {
            // Each input differs in name and band layout, so outputs swapped between inputs would
            // not compare equal.
            const std::vector<uint8_t> file = stereoFile("OUT" + std::to_string(i) + ".WAV", i);
            writeBytes(serial / ("in" + std::to_string(i) + ".zr"), file);
            writeBytes(parallel / ("in" + std::to_string(i) + ".zr"), file);
        }
        ASSERT_EQ(serial.run("unpack -j 1 --type " + type + " in0.zr in1.zr in2.zr in3.zr").status, 0);
        // Inputs are given in another order with four jobs, so each output's bytes must not depend
        // on order or scheduling.
        ASSERT_EQ(parallel.run("unpack -j 4 --type " + type + " in3.zr in1.zr in2.zr in0.zr").status, 0);
        for (int i = 0; i < 4; ++i) {
            const std::string name = "OUT" + std::to_string(i) + ".WAV";
            const std::vector<uint8_t> one = readBytes(serial / name);
            // `readBytes` gives an empty vector for a missing file, so the equality alone would
            // pass if both runs wrote nothing.
            EXPECT_FALSE(one.empty());
            EXPECT_EQ(one, readBytes(parallel / name)) << name;
        }
    }
}

TEST(ZrUnpack, StoredNamesCannotLeaveTheOutputFolder)
{
    const struct {
        std::string stored;
        // Stored names with folder parts are cut to their last part; names with no file part are
        // refused.
        std::string written; // empty: refused
    } cases[] = {
        {"../../escape.wav", "escape.wav"},
        {"C:\\WINDOWS\\..\\win.wav", "win.wav"},
        {"/tmp/absolute.wav", "absolute.wav"},
        {"..", ""},
        {"", ""},
        {"dir/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ZrFolder folder;
        std::filesystem::create_directory(folder / "out");
        writeBytes(folder / "in.zr", stereoFile(c.stored));
        const ZrResult result = folder.run("unpack --type au -d out in.zr");
        if (c.written.empty()) {
            EXPECT_EQ(result.status, 1);
            // A refusal is a single line of standard error.
            EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
            EXPECT_NE(result.err.find("in.zr: The stored source name"), std::string::npos) << result.err;
            // A refused input leaves nothing in `out`, not even a temporary file.
            EXPECT_TRUE(std::filesystem::is_empty(folder / "out"));
        } else {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_TRUE(std::filesystem::exists(folder / "out" / c.written));
            // Nothing reached the scratch folder's own top level.
            EXPECT_EQ(folder.files(), (std::vector<std::string>{"in.zr", "out"}));
        }
    }
}

TEST(ZrUnpack, ExistingFilesNeedForce)
{
    ZrFolder folder;
    writeBytes(folder / "in.zr", stereoFile());
    writeBytes(folder / "SOUND.WAV", {1, 2, 3});
    const ZrResult refused = folder.run("unpack in.zr");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "in.zr: SOUND.WAV exists; use --force to overwrite it\n");
    EXPECT_EQ(readBytes(folder / "SOUND.WAV"), (std::vector<uint8_t>{1, 2, 3}));

    EXPECT_EQ(folder.run("unpack --force in.zr").status, 0);
    EXPECT_GT(readBytes(folder / "SOUND.WAV").size(), 3u);

    // Two inputs writing one name: the second fails, the first is written.
    writeBytes(folder / "again.zr", stereoFile());
    // Removed so the clash below is not refused as an existing file first.
    std::filesystem::remove(folder / "SOUND.WAV");
    const ZrResult clash = folder.run("unpack in.zr again.zr");
    EXPECT_EQ(clash.status, 1);
    // The first input keeps the name; the second is refused.
    EXPECT_EQ(clash.err, "again.zr: SOUND.WAV is also the output of in.zr\n");
    EXPECT_TRUE(std::filesystem::exists(folder / "SOUND.WAV"));
}

// A device or named pipe named as the output is written into, as a shell's redirection does:
// a finished file moved onto its name, even with --force, would replace the device itself.
TEST(ZrUnpack, DevicesAreWrittenIntoNotReplaced)
{
    ZrFolder folder;
    writeBytes(folder / "in.zr", stereoFile());
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    for (const char* type : {"wav16", "original"}) {
        const ZrResult result = folder.run(std::string("unpack --type ") + type + " -o " + device + " in.zr");
        EXPECT_EQ(result.status, 0) << type;
        EXPECT_EQ(result.err, "") << type;
    }
    // No temporary file is left in the folder when the output is a device.
    EXPECT_EQ(folder.files(), std::vector<std::string>{"in.zr"}); // nothing left beside the device
#ifndef _WIN32
    struct stat status {};
    ASSERT_EQ(::stat(device.c_str(), &status), 0);
    // The device is still a character device, not a regular file moved onto its name.
    EXPECT_TRUE(S_ISCHR(status.st_mode));

    // A named pipe, with --force: its reader gets the bytes a file gets, and the pipe stays.
    ASSERT_EQ(folder.run("unpack --type wav16 -o file.wav in.zr").status, 0);
    const std::vector<uint8_t> expected = readBytes(folder / "file.wav");
    const ZrResult piped =
        folder.run("unpack --force --type wav16 -o pipe in.zr", "mkfifo pipe && { timeout 20 cat pipe > got & } &&");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    // Waits at most 200 × 50 ms = 10 s for the reader to catch up.
    for (int wait = 0; wait < 200 && std::filesystem::file_size(folder / "got") < expected.size(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the reader finishes after zr
    EXPECT_EQ(readBytes(folder / "got"), expected);
    ASSERT_EQ(::stat((folder / "pipe").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
#endif
}

TEST(ZrUnpack, StandardOutputGetsTheSameBytes)
{
    ZrFolder folder;
    writeBytes(folder / "in.zr", stereoFile());
    ASSERT_EQ(folder.run("unpack --type wav8 -o file.wav in.zr").status, 0);
    const std::vector<uint8_t> file = readBytes(folder / "file.wav");
    // Into a file, and through a pipe.
    for (const std::string& arguments :
         {std::string("unpack --type wav8 -o - in.zr"), "unpack --type wav8 -o - in.zr | " + quoted(ZR_PIPE_READER)}) {
        const ZrResult result = folder.run(arguments);
        ASSERT_EQ(result.status, 0);
        EXPECT_EQ(std::vector<uint8_t>(result.out.begin(), result.out.end()), file) << arguments;
    }
}

TEST(ZrUnpack, FailuresGiveOneLineEachAndAnExitStatus)
{
    ZrFolder folder;
    writeBytes(folder / "good.zr", stereoFile());
    std::vector<uint8_t> notRiff = stereoFile();
    notRiff[0] = 'X';
    writeBytes(folder / "bad.zr", notRiff);
    std::vector<uint8_t> version2 = stereoFile();
    // Byte 27 is 7 bytes into the first chunk's body, after the 12-byte file header and the 8-byte
    // chunk header.
    version2[12 + 8 + 7] = 2; // the "fmt " chunk comes first
    writeBytes(folder / "v2.zr", version2);
    writeBytes(folder / "empty.zr", {});

    // `out` is made in the same shell line before zr runs.
    const ZrResult result = folder.run("unpack -d out missing.zr bad.zr good.zr v2.zr empty.zr", "mkdir out &&");
    EXPECT_EQ(result.status, 1);
    // Messages come in input order, and `good.zr` adds none; one failure is enough for status 1.
    EXPECT_EQ(lines(result.err), (std::vector<std::string>{"Can't open file missing.zr, check the name and path",
                                                           "bad.zr: Bad file format", "v2.zr: File is of unsupported version",
                                                           "empty.zr: Bad file format"}));
    // The failures do not stop the good input from being written.
    EXPECT_TRUE(std::filesystem::exists(folder / "out" / "SOUND.WAV"));

    const ZrResult noFolder = folder.run("unpack -d nowhere good.zr");
    EXPECT_EQ(noFolder.status, 1);
    // The path is built with the platform's separator, as zr reports it.
    EXPECT_EQ(noFolder.err, "good.zr: Can't create file " + utf8(std::filesystem::path("nowhere") / "SOUND.WAV") +
                                ": No such file or directory\n");

    const ZrResult info = folder.run("info good.zr bad.zr");
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.err, "bad.zr: Bad file format\n");
}

#ifndef _WIN32 // a file size limit and a full device, as POSIX shells give them
TEST(ZrUnpack, FailedWritesAreReportedAndLeaveNoFile)
{
    ZrFolder folder;
    writeBytes(folder / "in.zr", stereoFile());
    // Files may not grow past 50 blocks; the write that passes the limit fails.
    const ZrResult limited = folder.run("unpack --type wav16 in.zr", "trap '' XFSZ; ulimit -f 50;");
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "in.zr: Can't write file SOUND.WAV: File too large\n");
    // The partly written output is removed.
    EXPECT_EQ(folder.files(), std::vector<std::string>{"in.zr"});

    // Standard output goes to /dev/full, where every write fails for lack of space.
    const ZrResult full = folder.run("unpack --type wav16 -o - in.zr", "", "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "in.zr: Can't write file standard output: No space left on device\n");
}
#endif

TEST(ZrUnpack, ContradictingOptionsAreRefused)
{
    ZrFolder folder;
    writeBytes(folder / "in.zr", stereoFile());
    // In order: -o with two inputs, -o with -d, too few --eq bands, a band above 255, an
    // unsupported rate, and an unknown type.
    for (const char* arguments : {"unpack -o x.wav in.zr in.zr", "unpack -o x.wav -d . in.zr", "unpack --eq 1,2,3 in.zr",
                                  "unpack --eq 1,2,3,4,5,6,7,8,9,10,256 in.zr", "unpack --rate 48000 in.zr",
                                  "unpack --type mp3 in.zr"}) {
        SCOPED_TRACE(arguments);
        const ZrResult result = folder.run(arguments);
        // Refused options give status 2, unlike the status 1 of failed inputs, and no file is
        // made.
        EXPECT_EQ(result.status, 2);
        EXPECT_FALSE(result.err.empty());
        EXPECT_EQ(folder.files(), std::vector<std::string>{"in.zr"});
    }
}

} // namespace
} // namespace zarrow::test
