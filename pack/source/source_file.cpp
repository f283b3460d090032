/*
 * Reads a WAV or AU image into a SourceFile, then gathers every byte outside the segments as
 * rawBytes. segmentSamples turns one segment back into 16-bit samples. The format reader must
 * leave the segments in ascending, non-overlapping order before the raw bytes are gathered.
 */
#include "pack/source/source_file.hpp"

#include <climits>

#include "core/unpack/output_format.hpp"
#include "core/unpack/sample_conversion.hpp"
#include "pack/source/au_reader.hpp"
#include "pack/source/wav_reader.hpp"

namespace zarrow::pack {

std::string baseName(std::string_view path)
{
    const size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

SourceFile readSourceFile(std::vector<uint8_t> bytes, std::string_view name)
{
    SourceFile source;
    source.sourceName = baseName(name);
    if (source.sourceName.empty())
        throw SourceError("no file name to store");
    if (source.sourceName.size() >= kSourceNameSize)
        throw SourceError("file name longer than " + std::to_string(kSourceNameSize - 1) + " characters");
    // Segment offsets and the raw length are 32-bit signed numbers in a Zarrow file.
    if (bytes.size() > INT32_MAX)
        throw SourceError("file larger than 2 GiB");
    source.bytes = std::move(bytes);

    if (looksLikeWav(source.bytes))
        readWavLayout(source);
    else if (looksLikeAu(source.bytes))
        readAuLayout(source);
    else
        throw SourceError("neither a RIFF WAVE nor an AU file");
    // Checked after the reader has run, since only then is the number of data chunks known.
    if (source.segments.size() > static_cast<size_t>(kMaxSegments))
        throw SourceError("more than " + std::to_string(kMaxSegments) + " audio chunks");

    size_t position = 0;
    for (const SegmentEntry& segment : source.segments) {
        const auto begin = source.bytes.begin();
        // Copies the gap before this segment. For a 100-byte file with one segment at offset 44 of
        // length 50, bytes 0..43 are kept here and bytes 94..99 after the loop, 50 raw bytes in
        // all.
        source.rawBytes.insert(source.rawBytes.end(), begin + static_cast<ptrdiff_t>(position), begin + segment.offset);
        position = static_cast<size_t>(segment.offset) + static_cast<size_t>(segment.length);
    }
    source.rawBytes.insert(source.rawBytes.end(), source.bytes.begin() + static_cast<ptrdiff_t>(position),
                           source.bytes.end());
    return source;
}

int16_t muLawToLinear(uint8_t code)
{
    const int u = ~code & 0xFF;
    // Worked codes: 0xFF gives u = 0 and magnitude 0x84, so 0. 0x00 gives u = 0xFF and magnitude
    // (120 + 132) << 7 = 32256; with the sign bit set, the result is 132 - 32256 = -32124.
    const int magnitude = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return static_cast<int16_t>(u & 0x80 ? 0x84 - magnitude : magnitude - 0x84);
}

std::vector<int16_t> segmentSamples(const SourceFile& source, const SegmentEntry& segment)
{
    const uint8_t* data = source.bytes.data() + segment.offset;
    const int32_t width = storedSampleWidth(segment.bytesPerSample, segment.encoding);
    // A trailing partial sample is not read. 8-bit values are scaled by 256, unsigned ones after
    // centring, so 0x80 gives 0 and 0xFF gives 32512.
    std::vector<int16_t> samples(static_cast<size_t>(segment.length / width));
    for (size_t i = 0; i < samples.size(); ++i) {
        if (segment.encoding == kEncodingMuLaw)
            samples[i] = muLawToLinear(data[i]);
        else if (width == 2)
            samples[i] = static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8);
        else if (segment.encoding == kEncodingUnsigned)
            samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
        else
            samples[i] = static_cast<int16_t>(static_cast<int8_t>(data[i]) * 256);
    }
    return samples;
}

} // namespace zarrow::pack
