#pragma once

#include "dsp/Nonblocking.h"

#include <cstddef>

// The forward line of an oscillator's block: for each frame i, with x = phases[i], k the nearest
// integer to x, and a = pairs[2i], b = pairs[2i + 1] the cells of its pair, the sample
// float(a + (x - k)(b - a)) with the arithmetic in double. One scalar rule, and vector forms that
// give the same bits, of which a block takes the widest the processor has.
namespace ForwardLine {

// Frames from `from` up to `frames`, by the scalar rule.
void scalar(const float* phases, const float* pairs, float* samples, std::size_t from,
            std::size_t frames) SYNTH_NONBLOCKING;

// The first frames, four at a time, by two-lane double arithmetic (SSE2); returns how many it
// wrote: frames rounded down to a multiple of 4, or 0 where SSE2 is not built in.
std::size_t twoLanes(const float* phases, const float* pairs, float* samples,
                     std::size_t frames) SYNTH_NONBLOCKING;

// The same by four-lane double arithmetic (AVX); 0 where AVX is not built in. Call it only
// where wideVectorsAvailable() holds.
std::size_t fourLanes(const float* phases, const float* pairs, float* samples,
                      std::size_t frames) SYNTH_NONBLOCKING;

// Every frame, by the widest form available and the scalar rule for the rest.
void block(const float* phases, const float* pairs, float* samples,
           std::size_t frames) SYNTH_NONBLOCKING;

} // namespace ForwardLine
