#pragma once
// The vector paths of the synthesis, each compiled for its instruction set in a file of its own
// and taken only when the processor has it. x86-64 with GCC or Clang, outside Windows (whose
// 64-bit ABI leaves 32-byte stack alignment to the compiler, which GCC does not provide).

#include <cstdint>

#if (defined(__x86_64__) || defined(_M_X64)) && defined(__GNUC__) && !defined(_WIN32)
#define ZR_SYNTHESIS_X86 1
#else
#define ZR_SYNTHESIS_X86 0
#endif

namespace zarrow::decoder {

#if ZR_SYNTHESIS_X86
void synthesizeRowsAvx2(const int32_t* re, const int32_t* im, int binCount, int rows, int32_t* out, int channels,
                        int32_t* work);
void synthesizeRowsAvx512(const int32_t* re, const int32_t* im, int binCount, int rows, int32_t* out, int channels,
                          int32_t* work);
#endif

} // namespace zarrow::decoder
