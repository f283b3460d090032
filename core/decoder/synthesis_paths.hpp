#pragma once
// The vector paths of the synthesis, each compiled for its instruction set in a file of its own
// and taken only when the processor has it. x86-64 with GCC or Clang; Windows builds need their
// aligned vector moves made unaligned (the toolchain file does so), since that ABI aligns the
// stack to 16 bytes only and GCC spills 32- and 64-byte vectors there as if it were aligned.

#include <cstdint>

#if (defined(__x86_64__) || defined(_M_X64)) && defined(__GNUC__)
#define ZR_SYNTHESIS_X86 1
#else
#define ZR_SYNTHESIS_X86 0
#endif

// Loops compiled for AVX-512, AVX2 and the base set, the one to run picked when the program
// loads. That needs the loader's indirect functions, which Windows lacks: there the base set runs.
#if ZR_SYNTHESIS_X86 && !defined(_WIN32)
#define ZR_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ZR_VECTOR_CLONES
#endif

namespace zarrow::decoder {

#if ZR_SYNTHESIS_X86
void synthesizeRowsAvx2(const int32_t* re, const int32_t* im, int binCount, int rows, int32_t* out, int channels,
                        int32_t* work);
void synthesizeRowsAvx512(const int32_t* re, const int32_t* im, int binCount, int rows, int32_t* out, int channels,
                          int32_t* work);
#endif

} // namespace zarrow::decoder
