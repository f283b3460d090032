#pragma once
// Conversion of decoded samples (256 x 16-bit scale) to the sample encodings of output files
// and of the source file's audio segments.

#include <cstdint>

namespace zarrow {

// Bytes one sample takes: mu-law is always one byte; otherwise 1 byte for a bytesPerSample
// of 1 and 2 bytes for any other value (0 and negative values included).
int32_t storedSampleWidth(int32_t bytesPerSample, int32_t encoding);

// The decoder's sample rounded to 16 bits: (x + 128) >> 8, limited to -32768..32767. Inline,
// so that the conversion loops compiled for vector instruction sets take it in.
inline int32_t roundToPcm16(int32_t sample)
{
    // (x + 128) >> 8 without the sum, which may not fit in 32 bits: bit 7 rounds up.
    const int32_t v = (sample >> 8) + ((sample >> 7) & 1);
    return v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
}

// G.711 mu-law code of a 16-bit value; the all-zero code is stored as 0x02.
uint8_t muLawCode(int32_t v);

// Converts n samples into out (n x storedSampleWidth bytes, 16-bit values little-endian).
// deltaPrevious is the predictor of the delta encodings; it is read and updated. Returns n.
int64_t convertSamples(const int32_t* samples, int64_t n, int32_t bytesPerSample, int32_t encoding,
                       int32_t& deltaPrevious, uint8_t* out);

} // namespace zarrow
