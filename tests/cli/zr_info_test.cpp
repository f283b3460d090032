#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_fixtures.hpp"
#include "cli/zr_test_support.hpp"

namespace zarrow::test {
namespace {

// Two frames at 22050 Hz, mono; the source had an 8-bit segment and a mu-law one.
std::vector<uint8_t> monoFile(const std::string& sourceName)
{
    SourceLayout source;
    source.rawBytes = std::vector<uint8_t>(60, 0x55);
    source.segments = {{1, 0, 20, 1000}, {1, 2, 1030, 500}};
    source.sourceName = sourceName;
    return zarrowFile({1, 1, 2}, 2, source, 22050);
}

TEST(ZrInfo, ShowsTheHeaderTimesAndSegments)
{
    ZrFolder folder;
    const std::vector<uint8_t> file = monoFile("C:\\SOUNDS\\VOICE.WAV");
    writeBytes(folder / "voice.zr", file);
    StreamInfo info;
    ASSERT_EQ(parseContainerHeader(file, info), HeaderResult::Ok);
    // Two frames of 16384 samples at 22050 Hz: one second and a half.
    const std::string kbps = std::to_string(int64_t{info.streamBytes} * 22050 / 125 / (2 * 16384));

#ifdef _WIN32
    const std::string shownSource = "C:\\SOUNDS\\VOICE.WAV"; // folders are separated by backslashes there
#else
    const std::string shownSource = "C:\\x5CSOUNDS\\x5CVOICE.WAV";
#endif

    const ZrResult text = folder.run("info voice.zr");
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> shown = lines(text.out);
    for (const std::string& line : std::vector<std::string>{"  sample rate    22050 Hz", "  channels       1 (mono)", "  samples        27307 per channel",
                                    "  frames         2 of 16384 samples", "  duration       0 min 01 sec",
                                    "  bit rate       " + kbps + " kbit/sec", "  source name    " + shownSource,
                                    "  output name    VOICE.WAV", "  segments       2"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), line), shown.end()) << line << "\n" << text.out;

    const ZrResult json = folder.run("info --json voice.zr");
    ASSERT_EQ(json.status, 0);
    for (const std::string& field : std::vector<std::string>{"\"durationSeconds\": 1", "\"bitRateKbps\": " + kbps, "\"sourceName\": \"C:\\\\SOUNDS\\\\VOICE.WAV\"",
                                     "{\"bytesPerSample\": 1, \"encoding\": 2, \"encodingName\": \"mu-law\", \"offset\": 1030, \"length\": 500}"})
        EXPECT_NE(json.out.find(field), std::string::npos) << field << "\n" << json.out;
}

// Stored names are any bytes. UTF-8 text is shown as it is; controls, marks that turn the text's
// direction and bytes that are no UTF-8 are escaped, on the terminal so that a name cannot send
// it commands or pass for another, in JSON so that the output stays valid.
TEST(ZrInfo, StoredNamesAreShownAsTextWithControlsEscaped)
{
    const struct {
        std::string stored;
        std::string shown; // by info
        std::string json;  // in info --json
    } cases[] = {
        {"a\"b\x1b[31m\xe9", "a\"b\\x1B[31m\\xE9", "a\\\"b\\u001B[31m\\u00E9"},
        {"Песня 🎵.wav", "Песня 🎵.wav", "Песня 🎵.wav"},
        {"x\xc2\x9b" "2Jy", "x\\xC2\\x9B2Jy", "x\\u009B2Jy"},                  // C1 control: CSI
        {"\xe2\x80\xae" "vaw.exe", "\\xE2\\x80\\xAEvaw.exe", "\xe2\x80\xae" "vaw.exe"}, // right-to-left override
        {"\xc0\xaf\xed\xa0\x80", "\\xC0\\xAF\\xED\\xA0\\x80", "\\u00C0\\u00AF\\u00ED\\u00A0\\u0080"}, // overlong, surrogate
        {"CAF\xc9.WAV\xce", "CAF\\xC9.WAV\\xCE", "CAF\\u00C9.WAV\\u00CE"},  // an 8-bit code page; cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ZrFolder folder;
        writeBytes(folder / "odd.zr", monoFile(c.stored));
        const ZrResult text = folder.run("info odd.zr");
        EXPECT_NE(text.out.find("  source name    " + c.shown + "\n"), std::string::npos) << text.out;
        const ZrResult json = folder.run("info --json odd.zr");
        EXPECT_NE(json.out.find("\"sourceName\": \"" + c.json + "\""), std::string::npos) << json.out;
    }
}

} // namespace
} // namespace zarrow::test
