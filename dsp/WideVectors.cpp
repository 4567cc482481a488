#include "dsp/WideVectors.h"

namespace {
bool detectWideVectors() {
#if defined(SYNTH_WIDE_VECTORS_BUILT)
    // The library's check covers the system too: AVX registers saved on a context switch.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
#else
    return false;
#endif
}

// Found while the program loads, before any audio thread runs.
const bool wideVectorsFound = detectWideVectors();
} // namespace

bool wideVectorsAvailable() SYNTH_NONBLOCKING {
    return wideVectorsFound;
}
