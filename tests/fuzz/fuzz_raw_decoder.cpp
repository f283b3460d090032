// The raw-byte decoder on arbitrary bytes from an arbitrary read position, in arbitrary
// batches: it stays inside the file, and batching never changes what it produces. Then the
// packer and the decoder on the same bytes: the round trip gives them back.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/container/raw_decoder.hpp"
#include "pack/container/raw_compressor.hpp"

namespace {

using namespace zarrow;

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::vector<uint8_t> decodeInOneGo(std::span<const uint8_t> file, int32_t start, size_t count)
{
    RawDecoder decoder(file);
    decoder.rawDecoderReset();
    decoder.setReadPosition(start);
    std::vector<uint8_t> out(count);
    for (uint8_t& b : out)
        b = decoder.rawNextByte();
    return out;
}

// Batches as the unpack writer makes them: the read position is stored and set again between
// them, the rest of the decoder state carries over.
std::vector<uint8_t> decodeInBatches(std::span<const uint8_t> file, int32_t start, size_t count,
                                     std::span<const uint8_t> batchSizes)
{
    RawDecoder decoder(file);
    decoder.rawDecoderReset();
    int32_t stored = start;
    std::vector<uint8_t> out;
    for (size_t batch = 0; out.size() < count; ++batch) {
        const size_t size = batchSizes.empty() ? count : 1 + batchSizes[batch % batchSizes.size()];
        decoder.setReadPosition(stored);
        for (size_t i = 0; i < size && out.size() < count; ++i)
            out.push_back(decoder.rawNextByte());
        stored = decoder.readPosition();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int32_t start = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>() : in.ConsumeIntegralInRange<int32_t>(0, 64);
    const size_t count = in.ConsumeIntegralInRange<size_t>(0, 5000);
    const std::vector<uint8_t> batchSizes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 8));
    const std::vector<uint8_t> rest = in.ConsumeRemainingBytes<uint8_t>();

    // An exact-size copy, so that any read past the end is caught.
    std::unique_ptr<uint8_t[]> file(new uint8_t[rest.size()]);
    if (!rest.empty())
        std::memcpy(file.get(), rest.data(), rest.size());
    const std::span<const uint8_t> bytes(file.get(), rest.size());

    require(decodeInBatches(bytes, start, count, batchSizes) == decodeInOneGo(bytes, start, count));

    const std::vector<uint8_t> packed = pack::compressRaw(bytes);
    require(decodeInBatches(packed, 0, bytes.size(), batchSizes) ==
            std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return 0;
}
