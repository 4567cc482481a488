#pragma once

#include "dsp/Nonblocking.h"

// Code built twice, for the build's own target and for AVX's 256-bit vectors, and run in the
// wide form only where the processor has it: the same IEEE operations on more lanes, so the
// same bits (no instruction of AVX fuses a product into a sum).
#if defined(__x86_64__) && defined(__GNUC__)
#define SYNTH_WIDE_VECTORS_BUILT 1
#define SYNTH_WIDE_VECTORS __attribute__((target("avx")))
#else
#define SYNTH_WIDE_VECTORS
#endif

// How wide the vectors of a piece of such code are.
enum class VectorWidth { narrow, wide };

// True when the processor and the system run AVX, as found once when the program loads (the
// check then takes no lock on an audio thread).
bool wideVectorsAvailable() SYNTH_NONBLOCKING;

// The widest vectors available here.
inline VectorWidth widestVectors() SYNTH_NONBLOCKING {
    return wideVectorsAvailable() ? VectorWidth::wide : VectorWidth::narrow;
}
