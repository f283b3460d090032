/*
 * Writes the test input files into "zrplayer-gui" under the temp folder, and its "my music"
 * subfolder. They are written on the first call to fixtures(), through a function-local static,
 * and later calls return the same paths. zarrowFile assembles a container from four chunks with
 * the pack writer; the invalid files are written as raw bytes. Failures to create folders or write
 * files are not checked.
 */
#include "tests/win/zr_fixtures.hpp"

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "pack/container/container_writer.hpp"

namespace zarrow::gui {

namespace {

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> zarrowFile(int32_t sampleFrames, int32_t sampleRate, uint8_t version, size_t streamBytes)
{
    // The last segment field is sampleFrames * 4: 529200 for the usual 132300 frames.
    const SegmentEntry segment{2, 1, 44, sampleFrames * 4};
    const std::vector<uint8_t> header(44, 0x20);
    const std::vector<uint8_t> stream(streamBytes, 0);
    const pack::Chunk chunks[] = {pack::fmtChunk(sampleFrames, 2, 2, 3, sampleRate, version),
                                  pack::fileChunk(std::span(&segment, 1), "C:\\SOUNDS\\DRUMS.WAV"),
                                  pack::packedRawChunk(header), pack::streamChunk(std::span<const uint8_t>(stream))};
    return pack::writeContainer(chunks);
}

Fixtures makeFixtures()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    Fixtures f;
    f.folder = std::string(temp) + "zrplayer-gui\\";
    CreateDirectoryA(f.folder.c_str(), nullptr);
    f.blankFolder = f.folder + "my music\\";
    CreateDirectoryA(f.blankFolder.c_str(), nullptr);

    f.valid = f.folder + "valid.zr";
    writeFile(f.valid, zarrowFile(132300, 44100, 1, 4000));
    f.validInBlankFolder = f.blankFolder + "valid one.zr";
    writeFile(f.validInBlankFolder, zarrowFile(132300, 44100, 1, 4000));
    f.hundredFrames = f.folder + "hundred.zr";
    // 100 * 32768 = 3276800 sample frames over a stream of 1,000,000 bytes.
    writeFile(f.hundredFrames, zarrowFile(100 * 32768, 44100, 1, 1'000'000));
    f.rateZero = f.folder + "ratezero.zr";
    writeFile(f.rateZero, zarrowFile(132300, 0, 1, 4000));
    f.notRiff = f.folder + "notriff.zr";
    // Sixteen bytes of plain text, with no container around them.
    writeFile(f.notRiff, {'h', 'e', 'l', 'l', 'o', ',', ' ', 'n', 'o', 't', ' ', 'a', ' ', 'Z', 'R', '\n'});
    f.version2 = f.folder + "version2.zr";
    writeFile(f.version2, zarrowFile(132300, 22050, 2, 4000));
    f.empty = f.folder + "empty.zr";
    writeFile(f.empty, {});
    f.missing = f.folder + "missing.zr";
    // Deleting makes sure nothing is left under this name; an absent file just makes the call
    // fail.
    DeleteFileA(f.missing.c_str());
    return f;
}

} // namespace

const Fixtures& fixtures()
{
    static const Fixtures f = makeFixtures();
    return f;
}

} // namespace zarrow::gui
