#include "core/unpack/output_format.hpp"

#include <algorithm>

namespace zarrow {

namespace {

bool rebuildsSource(uint8_t fileType)
{
    return fileType != kFileTypeWav8 && fileType != kFileTypeWav16 && fileType != kFileTypeAu;
}

// "Original" written to a file keeps the stream's own rate and channels, whatever the
// settings say, so that the rebuilt segments hold as many samples as the source had.
bool wholeSource(const PlayerSettings& settings, bool unpackToFile)
{
    return unpackToFile && rebuildsSource(settings.file.fileType);
}

} // namespace

bool runDownmixesToMono(const PlayerSettings& settings, bool unpackToFile)
{
    return !wholeSource(settings, unpackToFile) && settings.output.downmixToMono != 0;
}

OutputFormat deriveOutputFormat(const StreamInfo& info, const PlayerSettings& settings, bool unpackToFile)
{
    OutputFormat format;
    switch (settings.file.fileType) {
    case kFileTypeWav8: format.bytesPerSample = 1; format.sampleEncoding = kEncodingUnsigned; break;
    case kFileTypeWav16: format.bytesPerSample = 2; format.sampleEncoding = kEncodingSigned; break;
    case kFileTypeAu: format.bytesPerSample = 1; format.sampleEncoding = kEncodingMuLaw; break;
    default: break;
    }
    format.rebuildMode = rebuildsSource(settings.file.fileType) ? 1 : 0;

    const int32_t streamShift = info.streamRateShift;
    const int32_t requested = wholeSource(settings, unpackToFile) ? streamShift : settings.output.speed;
    format.rateShift = std::min(requested, streamShift);

    // The header's step is at most 255; a shift of 31 or more leaves only the sign.
    const int32_t halvings = std::min(streamShift - format.rateShift, 31);
    format.sampleFrames = info.sampleFrames >> halvings;
    format.sampleRate = info.sampleRate >> halvings;
    format.channels = runDownmixesToMono(settings, unpackToFile) ? 1 : info.channels;
    return format;
}

} // namespace zarrow
