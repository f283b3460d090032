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

// Loops compiled for AVX-512, AVX2 and the base set, the one to run picked for the processor at
// hand. A ZR_VECTOR_CLONES function is cloned, and the loader picks its clone when the program
// loads. Windows has no such indirect functions: there the function's body is a ZR_VECTOR_LOOP
// lambda given to runVectorLoop, which picks its copy of the loop at each call. The lambda takes
// its values by copy and is passed by value, so that each copy of the loop works on values of its
// own: the compiler sees that the loop's stores cannot change them, and vectorises.
#if ZR_SYNTHESIS_X86 && !defined(_WIN32)
#define ZR_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ZR_VECTOR_CLONES
#endif
// The loop is compiled into each copy that runs it, for that copy's instruction set.
#define ZR_VECTOR_LOOP __attribute__((always_inline))

namespace zarrow {

#if ZR_SYNTHESIS_X86 && defined(_WIN32)
template <typename Loop>
__attribute__((target("avx512f"))) void runLoopForAvx512(Loop loop)
{
    loop();
}

template <typename Loop>
__attribute__((target("avx2"))) void runLoopForAvx2(Loop loop)
{
    loop();
}

// 2 with AVX-512, 1 with AVX2, 0 for the base set.
inline int vectorLevel()
{
    static const int level = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") ? 2 : __builtin_cpu_supports("avx2") ? 1 : 0;
    }();
    return level;
}

template <typename Loop>
void runVectorLoop(Loop loop)
{
    switch (vectorLevel()) {
    case 2: runLoopForAvx512(loop); break;
    case 1: runLoopForAvx2(loop); break;
    default: loop(); break;
    }
}
#else
template <typename Loop>
__attribute__((always_inline)) inline void runVectorLoop(const Loop& loop)
{
    loop();
}
#endif

} // namespace zarrow

namespace zarrow::decoder {

#if ZR_SYNTHESIS_X86
void synthesizeRowsAvx2(const int32_t* re, const int32_t* im, int binCount, int rows, int32_t* out, int channels,
                        int32_t* work);
void synthesizeRowsAvx512(const int32_t* re, const int32_t* im, int binCount, int rows, int32_t* out, int channels,
                          int32_t* work);
#endif

} // namespace zarrow::decoder
