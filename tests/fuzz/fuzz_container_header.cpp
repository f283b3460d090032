// Header parse of arbitrary bytes, and of writer-made files with a few bytes changed. Whatever
// the parse accepts must lie inside the file, and its raw bytes must decode within the file.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/container/container_header.hpp"
#include "core/container/raw_decoder.hpp"
#include "pack/container/container_writer.hpp"

namespace {

using namespace zarrow;

volatile unsigned sink; // keeps the reads of the checks below

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

pack::Chunk extraChunk(FuzzedDataProvider& in)
{
    return {in.ConsumeBytesAsString(4), in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 50))};
}

pack::Chunk requiredChunk(FuzzedDataProvider& in, int kind)
{
    switch (kind) {
    case 0: {
        const uint8_t version = in.ConsumeIntegralInRange(0, 7) == 7 ? 2 : 1;
        return pack::fmtChunk(in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<uint8_t>(),
                              in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<int32_t>(), version);
    }
    case 1: {
        std::vector<SegmentEntry> segments(in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 260)
                                                            : in.ConsumeIntegralInRange(0, 4));
        for (SegmentEntry& s : segments)
            s = {in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>(),
                 in.ConsumeIntegral<int32_t>()};
        return pack::fileChunk(segments, in.ConsumeRandomLengthString(300));
    }
    case 2: {
        const std::vector<uint8_t> packed = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 2000));
        const int32_t largest = static_cast<int32_t>((packed.size() * 8 + 16) / 17 * 64);
        const int32_t claim = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>()
                                               : in.ConsumeIntegralInRange<int32_t>(0, largest + 1);
        return pack::rawChunk(claim, packed);
    }
    default:
        return pack::streamChunk(in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 300)));
    }
}

// A file made by the writer from fuzzed fields: the four chunks in order, now and then one
// missing or with other chunks among them, then damaged at a few places or cut short.
std::vector<uint8_t> writerMadeFile(FuzzedDataProvider& in)
{
    std::vector<pack::Chunk> chunks;
    for (int kind = 0; kind < 4; ++kind) {
        if (in.ConsumeIntegralInRange(0, 3) == 3)
            chunks.push_back(extraChunk(in));
        if (in.ConsumeIntegralInRange(0, 15) != 15)
            chunks.push_back(requiredChunk(in, kind));
    }
    if (in.ConsumeIntegralInRange(0, 7) == 7 && chunks.size() > 1)
        std::swap(chunks[in.ConsumeIntegralInRange<size_t>(0, chunks.size() - 1)], chunks.back());
    std::vector<uint8_t> file = pack::writeContainer(chunks);
    for (int edits = in.ConsumeIntegralInRange(0, 3); edits > 0; --edits) {
        const size_t at = in.ConsumeIntegralInRange<size_t>(0, file.size() - 1);
        file[at] = in.ConsumeIntegral<uint8_t>();
    }
    if (in.ConsumeBool())
        file.resize(in.ConsumeIntegralInRange<size_t>(0, file.size()));
    return file;
}

void check(std::span<const uint8_t> file)
{
    StreamInfo info;
    const HeaderResult result = parseContainerHeader(file, info);
    require(headerMessage(result) != nullptr || result == HeaderResult::Ok);
    if (result != HeaderResult::Ok)
        return;

    require(info.segmentCount >= 0 && info.segmentCount <= kMaxSegments);
    require(std::memchr(info.sourceName, 0, kSourceNameSize) != nullptr);
    require(info.streamBytes >= 0);
    require(info.streamData >= file.data() && info.streamData + info.streamBytes <= file.data() + file.size());
    require(info.rawStreamOffset >= 16 && static_cast<size_t>(info.rawStreamOffset) <= file.size());
    require(info.rawLength >= 0);

    // Read the stream body and decode every raw byte the header promises.
    unsigned sum = 0;
    for (int32_t i = 0; i < info.streamBytes; ++i)
        sum += info.streamData[i];
    RawDecoder decoder(file);
    decoder.rawDecoderReset();
    decoder.setReadPosition(info.rawStreamOffset);
    for (int32_t i = 0; i < info.rawLength; ++i)
        sum += decoder.rawNextByte();
    sink = sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0) {
        check({data + 1, size - 1});
        return 0;
    }
    FuzzedDataProvider in(data + 1, size - 1);
    const std::vector<uint8_t> file = writerMadeFile(in);
    // An exact-size copy, so that any read past the end is caught.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[file.size()]);
    std::memcpy(exact.get(), file.data(), file.size());
    check({exact.get(), file.size()});
    return 0;
}
