#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Nearest integer with halves to even, as a 32-bit integer. Cell lookups run this per sample,
// so on x86 it is the single cvtss2si instruction (the default MXCSR mode rounds to even)
// instead of a library call.
inline std::int32_t nearestInt(float x) {
#if defined(__SSE__)
    return _mm_cvtss_si32(_mm_set_ss(x));
#else
    return static_cast<std::int32_t>(std::lrintf(x));
#endif
}
