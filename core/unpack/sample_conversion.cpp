#include "core/unpack/sample_conversion.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "core/decoder/synthesis_paths.hpp"
#include "core/unpack/output_format.hpp"

namespace zarrow {

namespace {

// floor(log2(i)) for i = 1..255, 0 for i = 0: the mu-law exponent of magnitude >> 7.
constexpr std::array<uint8_t, 256> kExponentTable = [] {
    std::array<uint8_t, 256> table{};
    for (int i = 2; i < 256; ++i)
        table[i] = static_cast<uint8_t>(table[i / 2] + 1);
    return table;
}();

int32_t roundToPcm8(int32_t v) { return std::clamp((v + 128) >> 8, -128, 127); }

void storeLe16(uint8_t* out, int32_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> 8);
}

// 8-bit delta: the stored step is limited to -128..127, and the predictor follows the value
// the stored steps rebuild, not the wanted one.
uint8_t delta8(int32_t v, int32_t& previous)
{
    const int32_t wanted = roundToPcm8(v);
    const int32_t d = wanted - previous;
    if (d < -128) {
        previous -= 128;
        return static_cast<uint8_t>(-128);
    }
    if (d > 127) {
        previous += 127;
        return 127;
    }
    previous = wanted;
    return static_cast<uint8_t>(d);
}

} // namespace

int32_t storedSampleWidth(int32_t bytesPerSample, int32_t encoding)
{
    return encoding == kEncodingMuLaw || bytesPerSample == 1 ? 1 : 2;
}

uint8_t muLawCode(int32_t v)
{
    const int32_t sign = v < 0 ? 0x80 : 0;
    const int32_t magnitude = std::min(v < 0 ? -v : v, 32635) + 132;
    const int32_t exponent = kExponentTable[static_cast<size_t>(magnitude >> 7)];
    const int32_t mantissa = (magnitude >> (exponent + 3)) & 0x0F;
    const auto code = static_cast<uint8_t>(~(sign | exponent << 4 | mantissa));
    return code == 0 ? 0x02 : code;
}

namespace {

// The mu-law code of every 16-bit value, indexed by the value's low 16 bits.
const std::array<uint8_t, 65536>& muLawTable()
{
    static const std::array<uint8_t, 65536> table = [] {
        std::array<uint8_t, 65536> codes{};
        for (int32_t v = -32768; v <= 32767; ++v)
            codes[static_cast<uint16_t>(v)] = muLawCode(v);
        return codes;
    }();
    return table;
}

// One loop per encoding, so that the simple ones vectorise.
template <typename Store>
void convertEach(const int32_t* samples, int64_t n, Store store)
{
    for (int64_t i = 0; i < n; ++i)
        store(i, roundToPcm16(samples[i]));
}

// 16-bit values plus offset (0 signed, 32768 unsigned), little-endian: on a little-endian
// processor as whole 16-bit stores, which the compiler turns into vector code.
ZR_VECTOR_CLONES
void convertPcm16(const int32_t* __restrict samples, int64_t n, int32_t offset, uint8_t* __restrict out)
{
    if constexpr (std::endian::native == std::endian::little) {
        runVectorLoop([=]() ZR_VECTOR_LOOP {
            for (int64_t i = 0; i < n; ++i) {
                const auto value = static_cast<uint16_t>(roundToPcm16(samples[i]) + offset);
                std::memcpy(out + 2 * i, &value, 2);
            }
        });
    } else {
        convertEach(samples, n, [&](int64_t i, int32_t v) { storeLe16(out + 2 * i, v + offset); });
    }
}

} // namespace

int64_t convertSamples(const int32_t* samples, int64_t n, int32_t bytesPerSample, int32_t encoding,
                       int32_t& deltaPrevious, uint8_t* out)
{
    if (encoding == kEncodingMuLaw) {
        const auto& table = muLawTable();
        convertEach(samples, n, [&](int64_t i, int32_t v) { out[i] = table[static_cast<uint16_t>(v)]; });
    } else if (storedSampleWidth(bytesPerSample, encoding) == 1) {
        switch (encoding) {
        case kEncodingUnsigned:
            convertEach(samples, n, [&](int64_t i, int32_t v) { out[i] = static_cast<uint8_t>(roundToPcm8(v) + 128); });
            break;
        case kEncodingSigned:
            convertEach(samples, n, [&](int64_t i, int32_t v) { out[i] = static_cast<uint8_t>(roundToPcm8(v)); });
            break;
        default:
            convertEach(samples, n, [&](int64_t i, int32_t v) { out[i] = delta8(v, deltaPrevious); });
            break;
        }
    } else {
        switch (encoding) {
        case kEncodingUnsigned: convertPcm16(samples, n, 32768, out); break;
        case kEncodingSigned: convertPcm16(samples, n, 0, out); break;
        default:
            // The step wraps to 16 bits, as the reader adds it back with 16-bit wrap.
            convertEach(samples, n, [&](int64_t i, int32_t v) {
                storeLe16(out + 2 * i, v - deltaPrevious);
                deltaPrevious = v;
            });
            break;
        }
    }
    return n;
}

} // namespace zarrow
