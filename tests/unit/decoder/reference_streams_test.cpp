// Reference outputs: fixed streams decoded under several rate orders, mono settings,
// equalizer settings and noise seeds, with the checksum of every decoded block. The checksums
// were computed by a separate, plain transcription of the decoding rules (checked against the
// worked numbers of the bit reader, trees, envelopes, atoms, noise and synthesis) and agree with
// this decoder; any drift of the bit-exact output shows up here. Damaged streams are included,
// with what they must produce.

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <vector>

#include "core/decoder/decoder_state.hpp"
#include "tests/unit/decoder/decoder_fixtures.hpp"
#include "tests/unit/decoder/reference_streams.hpp"

namespace zarrow {
namespace {

using Bands = std::array<uint8_t, 11>;
// Equalizer settings handed to updateEqualizer, one byte for each of eleven bands; the cases pair
// them with different streams, orders and seeds.
constexpr Bands kDefaults{26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26};
constexpr Bands kShaped{20, 29, 0, 5, 26, 29, 10, 26, 3, 29, 28};
constexpr Bands kTop{29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29};
constexpr Bands kQuiet{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

// The stream cut after `from` bytes, or bytes from..to-1 overwritten with `value`.
struct Damage {
    // With cut set only from is read and the stream is shortened to that many bytes, so {1500, 0,
    // 0, true} keeps bytes 0..1499; otherwise bytes from..to-1 are overwritten.
    size_t from, to;
    uint8_t value;
    bool cut;
};

// One reference run: calls and checksums pair up by index, so both vectors must have the same
// length.
struct ReferenceCase {
    const char* name;
    std::span<const uint8_t> stream;
    test::StreamShape shape;
    // The requested order, which may differ from the stream's own; the smaller of the two sets the
    // length passed to set-up.
    int32_t rateShift;
    bool mono;
    std::optional<Bands> equalizer; // none: the table as set-up leaves it
    // Copied into NoiseSeed::value before set-up, so each case starts its noise generator from a
    // known state.
    uint32_t noiseSeed;
    std::vector<int32_t> calls;     // -1: the next frame; otherwise seek there first
    std::optional<Damage> damage;
    std::vector<uint64_t> checksums;
};

// Decodes one case on one synthesis path from a fresh DecoderState and compares each block with
// its checksum.
void expectChecksums(const ReferenceCase& c, decoder::SynthesisPath path)
{
    SCOPED_TRACE(testing::Message() << c.name << ", synthesis path " << int(path));
    // The stream is copied so that damage never touches the shared reference bytes.
    std::vector<uint8_t> bytes(c.stream.begin(), c.stream.end());
    if (c.damage && c.damage->cut)
        bytes.resize(c.damage->from);
    else if (c.damage)
        std::fill(bytes.begin() + long(c.damage->from), bytes.begin() + long(c.damage->to), c.damage->value);
    const test::StreamBytes stream(bytes);
    DecoderState decoder;
    decoder.useSynthesisPath(path);
    NoiseSeed seed;
    seed.value = c.noiseSeed;
    // A named local is passed rather than the case's own field, so the case stays as written
    // whatever set-up does with it.
    int32_t rateShift = c.rateShift;
    // The length is frames shifted by the effective order plus 13: a case asking for order 2 on a
    // stream of order 1 passes frames << 14.
    const int32_t order = std::min(c.rateShift, c.shape.streamRateShift);
    ASSERT_EQ(decoder.decoderSetUp(stream.span(), c.shape.frames << (order + 13), c.shape.streamRateShift, rateShift,
                                   c.shape.channels, c.mono, c.shape.bandLayout, seed),
              kSetUpOk);
    // Without a setting the table stays as set-up left it, which gives different checksums from
    // kDefaults for the same stream.
    if (c.equalizer)
        decoder.updateEqualizer(*c.equalizer);
    // A mismatch stops the case before any decode, instead of reading past the end of checksums.
    ASSERT_EQ(c.calls.size(), c.checksums.size());
    for (size_t i = 0; i < c.calls.size(); ++i) {
        // A negative entry decodes the next frame in order; any other value seeks to that frame
        // first.
        if (c.calls[i] >= 0)
            decoder.decoderSeek(c.calls[i]);
        const int32_t* block = decoder.decodeFrame();
        ASSERT_NE(block, nullptr);
        // The checksum covers frameLength times outputChannels samples, so a case folded to mono
        // covers half as many as the same stream in stereo.
        EXPECT_EQ(test::blockChecksum(block, size_t(decoder.frameLength) * decoder.outputChannels), c.checksums[i])
            << "call " << i;
    }
}

// Damaged streams are checked the same way: their blocks must match fixed checksums, not merely
// decode without failure.
TEST(ReferenceStreams, EveryBlockMatchesItsChecksum)
{
    using test::kStreamA, test::kStreamB, test::kStreamC;
    const ReferenceCase cases[] = {
        {"order 2, stereo, table as set up", kStreamA, {2, 2, 0, 3}, 2, false, std::nullopt, 0u, {-1, -1, -1, -1}, std::nullopt,
         {0x78ad8be7c8b7dfa9ull, 0x91d506b782644fdfull, 0x4a78d9c86305ad46ull, 0xea21768cc917c6e3ull}},
        {"order 2, stereo, default equalizer", kStreamA, {2, 2, 0, 3}, 2, false, kDefaults, 0u, {-1, -1, -1, -1}, std::nullopt,
         {0xe095df7276aed949ull, 0x05c5ca98249d2b73ull, 0x6bb41ca2a7c76aeaull, 0x65c981de4561f882ull}},
        {"order 1, folded to mono, shaped equalizer", kStreamA, {2, 2, 0, 3}, 1, true, kShaped, 7u, {-1, -1, -1, -1}, std::nullopt,
         {0x7d084daf6ccf46fdull, 0xeed8d6c6ddc2e778ull, 0xf27eb077930df164ull, 0xa23e059f283965b1ull}},
        {"order 0, stereo, equalizer at the top", kStreamA, {2, 2, 0, 3}, 0, false, kTop, 12345u, {-1, -1, -1, -1}, std::nullopt,
         {0xa371a4def52aefcdull, 0x45305ff147e2ba3aull, 0x5325717c69fac1fdull, 0x8006e841c63068d8ull}},
        {"order 2, seeks", kStreamA, {2, 2, 0, 3}, 2, false, kDefaults, 0u, {2, 0, -1, 1, 3, 0}, std::nullopt,
         {0x6fc6168da8e62053ull, 0x9fd5b2abedc34412ull, 0x473185cd01186d2dull, 0x97a6aba0445523beull, 0x68235893f04d26c0ull, 0x382e1cb4c6016d18ull}},
        {"order 1 stream at its own order", kStreamB, {1, 1, 2, 3}, 1, false, std::nullopt, 0u, {-1, -1, -1, -1}, std::nullopt,
         {0x37b8685eea29e26cull, 0xb4c46ac046c399b0ull, 0x424c624f1e6ddc3full, 0xc99b36f7bdf7fd1dull}},
        {"order 1 stream at order 0, quiet", kStreamB, {1, 1, 2, 3}, 0, false, kQuiet, 0u, {-1, -1, -1, -1}, std::nullopt,
         {0x92aa7e6072ae7405ull, 0x79d4724e99cf3c98ull, 0x117955dbf2fd9ae8ull, 0xf32b39e8f1ba72faull}},
        {"order 1 stream asked for order 2", kStreamB, {1, 1, 2, 3}, 2, false, kShaped, 3u, {-1, -1, -1, -1}, std::nullopt,
         {0xbc59f714d93d2343ull, 0xa9b60b0ad909bb9cull, 0x2d69ce75e66764f7ull, 0x1c550775f1df608aull}},
        {"loud order 0 stereo", kStreamC, {0, 2, 4, 4}, 0, false, kTop, 0u, {-1, -1, -1, -1, -1}, std::nullopt,
         {0x12b86037f13427b3ull, 0xb3471ca25739e2d8ull, 0xbcbf9e6041eb57b2ull, 0xfcb91a2fafcac121ull, 0xb48e0b7ce9fc9e8dull}},
        {"loud order 0 folded to mono", kStreamC, {0, 2, 4, 4}, 0, true, kTop, 99u, {-1, -1, -1, -1, -1}, std::nullopt,
         {0x2f70e92cec3ebc4aull, 0x32ef76716e4c8a8eull, 0xe093eb332841a07full, 0x8306daa562ec5350ull, 0xd72931fbf12c34f1ull}},
        {"cut inside frame 1", kStreamA, {2, 2, 0, 3}, 2, false, kDefaults, 0u, {-1, -1, -1, -1}, {{1500, 0, 0, true}},
         {0xe095df7276aed949ull, 0xeb8c765d51e6a64eull, 0x57fae1869efee856ull, 0x865284f86d527c1full}},
        {"cut inside frame 0", kStreamA, {2, 2, 0, 3}, 2, false, std::nullopt, 0u, {-1, -1, -1}, {{301, 0, 0, true}},
         {0x2005edb22e161deeull, 0xe53c82f74cbcefd0ull, 0x1c365448a1438ca2ull}},
        {"frame 1 overwritten with ones", kStreamA, {2, 2, 0, 3}, 2, false, kDefaults, 0u, {-1, -1, -1, -1}, {{1000, 1060, 0xff, false}},
         {0xe095df7276aed949ull, 0x02c0025da230c3b0ull, 0x713f033a3fe7286cull, 0x65c981de4561f882ull}},
        {"frame 1 overwritten with zeros", kStreamB, {1, 1, 2, 3}, 1, false, kDefaults, 0u, {-1, -1, -1, -1}, {{300, 340, 0x00, false}},
         {0x19e6fe7b5f284d0dull, 0x0362bbd6928d7f91ull, 0x2d601de472d9db7full, 0x1f355b87bb5bbf4aull}},
    };
    // Every path available on the processor must give the same checksums, so the vector paths have
    // to stay bit-exact with the scalar path.
    for (const ReferenceCase& c : cases)
        for (auto path : {decoder::SynthesisPath::kScalar, decoder::SynthesisPath::kAvx2, decoder::SynthesisPath::kAvx512})
            if (decoder::synthesisPathAvailable(path))
                expectChecksums(c, path);
}

} // namespace
} // namespace zarrow
