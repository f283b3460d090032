// zr pack's source readers on arbitrary bytes, then the packer on what they accept.
//   byte 0: whether the accepted source is packed too (bits 5-7 all set), and the band layout
//   the packer is asked for (bits 0-4 mod 6, 5 = its own choice); the rest: the WAV or AU file.
// Packing even a cut source takes a frame's atom search (~0.1 s under the sanitizers), the
// readers a few microseconds: packing one accepted input in eight keeps the readers fuzzed fast.
// What the readers accept must describe the file: segments in order, inside it, of whole
// samples, and the raw bytes everything else. The source is then cut to its first few
// segments and a few thousand samples, so that a run stays fast, and packed; the packed file
// must parse, and its "Original" unpack must give back every byte outside the audio.

#include <atomic>
#include <cstring>
#include <vector>

#include "core/container/container_header.hpp"
#include "core/decoder/decoder_state.hpp"
#include "core/unpack/output_format.hpp"
#include "core/unpack/unpack_run.hpp"
#include "pack/container/container_writer.hpp"
#include "pack/encoder/packer.hpp"
#include "pack/source/source_file.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

using namespace zarrow;

constexpr int64_t kSampleBudget = 4096; // samples over all channels kept for packing
constexpr size_t kSegmentsKept = 3;
constexpr int kMaxAtoms = 40; // per frame: the search is the packer's slow part, and no reader path depends on it

int32_t sampleWidth(const SegmentEntry& segment)
{
    return segment.encoding == kEncodingMuLaw || segment.bytesPerSample == 1 ? 1 : 2;
}

void checkLayout(const pack::SourceFile& source)
{
    fuzz::require(source.channels == 1 || source.channels == 2);
    int64_t position = 0, audio = 0;
    for (const SegmentEntry& s : source.segments) {
        fuzz::require(s.offset >= position && s.length > 0);
        fuzz::require(int64_t{s.offset} + s.length <= int64_t(source.bytes.size()));
        fuzz::require(s.length % sampleWidth(s) == 0); // whole samples; a stereo pair may be split
        position = int64_t{s.offset} + s.length;
        audio += s.length;
    }
    fuzz::require(int64_t(source.rawBytes.size()) + audio == int64_t(source.bytes.size()));
}

// The source with only its first segments, each cut to its share of the budget; the bytes cut
// from a segment go, those of the segments dropped stay as raw bytes.
pack::SourceFile cutShort(const pack::SourceFile& source)
{
    pack::SourceFile cut;
    cut.sourceName = source.sourceName;
    cut.sampleRate = source.sampleRate;
    cut.channels = source.channels;
    size_t from = 0;
    int64_t budget = kSampleBudget;
    for (size_t i = 0; i < source.segments.size() && i < kSegmentsKept; ++i) {
        const SegmentEntry& s = source.segments[i];
        const int32_t frame = sampleWidth(s) * source.channels;
        const int64_t keep = std::min<int64_t>(s.length / frame, budget / source.channels) * frame;
        cut.bytes.insert(cut.bytes.end(), source.bytes.begin() + ptrdiff_t(from), source.bytes.begin() + s.offset);
        cut.rawBytes.insert(cut.rawBytes.end(), source.bytes.begin() + ptrdiff_t(from), source.bytes.begin() + s.offset);
        from = size_t(s.offset) + size_t(s.length);
        if (keep == 0)
            continue; // the bytes of an empty segment are dropped with it
        cut.segments.push_back({s.bytesPerSample, s.encoding, int32_t(cut.bytes.size()), int32_t(keep)});
        cut.bytes.insert(cut.bytes.end(), source.bytes.begin() + s.offset, source.bytes.begin() + s.offset + keep);
        budget -= keep / sampleWidth(s);
    }
    cut.bytes.insert(cut.bytes.end(), source.bytes.begin() + ptrdiff_t(from), source.bytes.end());
    cut.rawBytes.insert(cut.rawBytes.end(), source.bytes.begin() + ptrdiff_t(from), source.bytes.end());
    return cut;
}

// The bytes of the rebuilt file that lie outside its segments.
std::vector<uint8_t> rawBytesOf(const std::vector<uint8_t>& file, const StreamInfo& info)
{
    std::vector<uint8_t> raw;
    size_t position = 0;
    for (int32_t i = 0; i < info.segmentCount; ++i) {
        const SegmentEntry& s = info.segments[size_t(i)];
        fuzz::require(size_t(s.offset) + size_t(s.length) <= file.size());
        raw.insert(raw.end(), file.begin() + ptrdiff_t(position), file.begin() + s.offset);
        position = size_t(s.offset) + size_t(s.length);
    }
    raw.insert(raw.end(), file.begin() + ptrdiff_t(position), file.end());
    return raw;
}

class VectorSink final : public OutputSink {
public:
    std::vector<uint8_t> bytes;
    bool write(std::span<const uint8_t> data) override
    {
        bytes.insert(bytes.end(), data.begin(), data.end());
        return true;
    }
    bool patch(int64_t, std::span<const uint8_t>) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    pack::SourceFile source;
    try {
        source = pack::readSourceFile(std::vector<uint8_t>(data + 1, data + size), "FUZZ.WAV");
    } catch (const pack::SourceError&) {
        return 0;
    }
    checkLayout(source);

    const pack::SourceFile cut = cutShort(source);
    checkLayout(cut);
    if ((data[0] & 0xE0) != 0xE0)
        return 0;
    pack::EncoderOptions options;
    options.bandLayout = (data[0] & 0x1F) % 6 == 5 ? -1 : (data[0] & 0x1F) % 6;
    options.tuning.maxAtomsPerFrame = kMaxAtoms;
    pack::PackedFile packed;
    try {
        packed = pack::packSource(cut, options);
    } catch (const pack::SourceError&) {
        return 0; // a rate the format cannot carry
    }

    const fuzz::ExactBytes file(packed.bytes);
    StreamInfo info;
    fuzz::require(parseContainerHeader(file.span(), info) == HeaderResult::Ok);
    fuzz::require(info.rawLength == int32_t(cut.rawBytes.size()));
    fuzz::require(info.segmentCount == int32_t(cut.segments.size()));

    const PlayerSettings settings; // "Original"
    const OutputFormat format = deriveOutputFormat(info, settings, true);
    DecoderState decoder;
    NoiseSeed seed;
    int32_t rateShift = format.rateShift;
    fuzz::require(decoder.decoderSetUp({info.streamData, size_t(info.streamBytes)}, format.sampleFrames,
                                       info.streamRateShift, rateShift, info.channels, false, info.bandLayout,
                                       seed) == kSetUpOk);
    VectorSink sink;
    const std::atomic<bool> stop{false};
    const UnpackResult result =
        unpackRun(decoder, settings.equalizer.bands, {.format = format, .info = info, .file = file.span(), .sink = sink, .stop = stop});
    fuzz::require(result.outcome == UnpackOutcome::finished);
    fuzz::require(sink.bytes.size() == cut.bytes.size());
    StreamInfo rebuilt;
    fuzz::require(parseContainerHeader(file.span(), rebuilt) == HeaderResult::Ok);
    fuzz::require(rawBytesOf(sink.bytes, rebuilt) == cut.rawBytes);
    return 0;
}
