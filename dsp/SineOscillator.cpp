#include "SineOscillator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

float SineOscillator::tableValue(std::uint32_t i) {
    // 1/tableSize and 2*pi as single-precision constants; 6.2831855f lies just above 2*pi,
    // which is why cell 1024 is -8.74e-8 rather than 0.
    constexpr float cellFraction = 0.00048828125f;
    static_assert(cellFraction * tableSize == 1.0f);
    constexpr float twoPi = 6.2831855f;
    return static_cast<float>(std::sin(static_cast<double>(i) * cellFraction * twoPi));
}

SineOscillator::SineOscillator(float rate, float initialFrequency)
    : InterpolatingBuffer(tableSize), sampleRate(rate), frequency(initialFrequency) {
    deriveIncrementFactor();
    writeTable();
    updateIncrement();
}

void SineOscillator::writeTable() {
    for (std::uint32_t i = 0; i < tableSize; ++i) {
        write(tableValue(i));
    }
}

void SineOscillator::init(float rate, float initialFrequency) {
    resetCells(tableSize);
    direction = 1;
    writePos = 0.0f;
    readPos = 0.0f;
    loop = 0;
    playing = 0;
    sampleRate = rate;
    frequency = initialFrequency;
    deriveIncrementFactor();
    writeTable();
    updateIncrement();
}

void SineOscillator::deriveIncrementFactor() {
    incrementPerHertz = static_cast<double>(tableSize) / static_cast<double>(sampleRate);
}

void SineOscillator::resetPhase() {
    rewind();
}

float SineOscillator::wrappedOutside(float phase) SYNTH_NONBLOCKING {
    readPos = phase;
    SineOscillator::wrapPosition(readPos, ReadRule);
    return readPos;
}

// Where a block's phase walk takes each frame's increment from.
enum class SineOscillator::Increments {
    // One increment for every frame.
    fixed,
    // The increment of each frame's own frequency.
    perFrame,
    // As nextSample: a new increment only with a frequency that compares unequal to the last.
    onChange,
};

template <SineOscillator::Increments source>
void SineOscillator::walkBlock(const float* frequencies, const float* increments,
                               std::size_t frames, BlockWalk& walk) SYNTH_NONBLOCKING {
    constexpr std::uint32_t lastCell = tableSize - 1;
    // Bit patterns of non-negative floats order like their values; negative ones and NaN lie
    // above every one of them.
    constexpr std::uint32_t tableEndBits = std::bit_cast<std::uint32_t>(float{tableSize});
    constexpr std::uint32_t singleWrapBits = std::bit_cast<std::uint32_t>(singleWrapLimit);
    const float* const table = cells.get();
    float phase = walk.phase;
    float currentIncrement = walk.increment;
    // Eight frames a turn spread the loop's own bookkeeping.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 8
#endif
    for (std::size_t i = 0; i < frames; ++i) {
        if constexpr (source == Increments::perFrame) {
            currentIncrement = increments[i];
        } else if constexpr (source == Increments::onChange) {
            if (frequencies[i] != walk.frequency) {
                walk.frequency = frequencies[i];
                currentIncrement = increments[i];
            }
        }
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(phase);
        if (bits >= tableEndBits) [[unlikely]] {
            // Within [n, 2n - 0.5) the nearest integer lies in [n, 2n), so the rule's
            // (k mod n) + (x - k) is x - n, exactly, as a float.
            if (bits < singleWrapBits) {
                phase = phase - float{tableSize};
                walk.wrapped = true;
            } else {
                phase = wrappedOutside(phase);
            }
        }
        // The cells are looked up here, off the phase's own chain of additions; the guard cell
        // after the last makes the pair one read of two neighbours.
        const std::int32_t k = nearestInt(phase);
        walk.phases[i] = phase;
        std::memcpy(&walk.pairs[2 * i], table + (static_cast<std::uint32_t>(k) & lastCell),
                    2 * sizeof(float));
        phase = phase + currentIncrement;
    }
    walk.phase = phase;
    walk.increment = currentIncrement;
    if constexpr (source == Increments::perFrame) {
        walk.frequency = frequencies[frames - 1];
    }
}

void SineOscillator::interpolateForward(const BlockWalk& walk, float* samples,
                                        std::size_t frames) SYNTH_NONBLOCKING {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four frames at a time. The nearest integer k comes from the same conversion as the
    // walk's (rounding by the MXCSR mode), and x - k is exact as a float: within half a cell of
    // k, x lies in [k/2, 2k] for k >= 1 (Sterbenz), and k = 0 leaves x. So the line is the
    // scalar one below in the same double operations, two lanes at a time.
    for (; i + 4 <= frames; i += 4) {
        const __m128 phase = _mm_loadu_ps(walk.phases + i);
        const __m128 offset = _mm_sub_ps(phase, _mm_cvtepi32_ps(_mm_cvtps_epi32(phase)));
        const __m128 pairs01 = _mm_loadu_ps(walk.pairs + 2 * i);
        const __m128 pairs23 = _mm_loadu_ps(walk.pairs + 2 * i + 4);
        const __m128 first = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 second = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));
        const auto line = [](__m128 a4, __m128 b4, __m128 x4) {
            const __m128d a = _mm_cvtps_pd(a4);
            const __m128d b = _mm_cvtps_pd(b4);
            const __m128d x = _mm_cvtps_pd(x4);
            return _mm_cvtpd_ps(_mm_add_pd(a, _mm_mul_pd(x, _mm_sub_pd(b, a))));
        };
        const __m128 low = line(first, second, offset);
        const __m128 high = line(_mm_movehl_ps(first, first), _mm_movehl_ps(second, second),
                                 _mm_movehl_ps(offset, offset));
        _mm_storeu_ps(samples + i, _mm_movelh_ps(low, high));
    }
#endif
    // lineForward, frame by frame.
    for (; i < frames; ++i) {
        const double a = walk.pairs[2 * i];
        const float b = walk.pairs[2 * i + 1];
        const std::int32_t k = nearestInt(walk.phases[i]);
        samples[i] = static_cast<float>(a + (static_cast<double>(walk.phases[i]) - k) * (b - a));
    }
}

template <bool perFrame>
void SineOscillator::nextSamplesBlock(const float* frequencies, float fixedFrequency, float* out,
                                      std::size_t count) SYNTH_NONBLOCKING {
    if (count == 0) return;
    if (direction != 1) {
        // The single-step wrap of the walk is the forward read rule's; another direction takes
        // the sample-by-sample step.
        for (std::size_t i = 0; i < count; ++i)
            out[i] = nextSampleBound(perFrame ? frequencies[i] : fixedFrequency);
        return;
    }
    if constexpr (!perFrame) {
        if (fixedFrequency != frequency) {
            frequency = fixedFrequency;
            SineOscillator::updateIncrement();
        }
    }
    // The per-frame arrays are written by the walk before anything reads them.
    BlockWalk walk;
    walk.phase = readPos;
    walk.frequency = frequency;
    walk.increment = increment;
    for (std::size_t start = 0; start < count; start += blockFrames) {
        const std::size_t frames = std::min(blockFrames, count - start);
        // Each pass is a loop of its own: the increments and the interpolation carry no
        // dependence from frame to frame, so the compiler vectorises them, and only the phase
        // walk stays sequential.
        if constexpr (perFrame) {
            const float* const wanted = frequencies + start;
            float increments[blockFrames];
            int zeros = 0;
            for (std::size_t i = 0; i < frames; ++i) {
                increments[i] = incrementFor(wanted[i]);
                zeros += wanted[i] == 0.0f ? 1 : 0;
            }
            // The stored increment is always the one for the stored frequency, and two nonzero
            // frequencies that compare equal are the same float, so without a zero (+0 and -0
            // compare equal but give increments of opposite sign) every frame's increment is
            // its own frequency's.
            if (zeros == 0) {
                walkBlock<Increments::perFrame>(wanted, increments, frames, walk);
            } else {
                walkBlock<Increments::onChange>(wanted, increments, frames, walk);
            }
        } else {
            walkBlock<Increments::fixed>(nullptr, nullptr, frames, walk);
        }
        interpolateForward(walk, out + start, frames);
    }
    readPos = walk.phase;
    frequency = walk.frequency;
    increment = walk.increment;
    // The forward rule clears the playing flag of a non-looping buffer on every wrap at the end.
    if (walk.wrapped && loop == 0) playing = 0;
}

void SineOscillator::nextSamplesBound(const float* frequencies, float* out,
                                      std::size_t count) SYNTH_NONBLOCKING {
    nextSamplesBlock<true>(frequencies, 0.0f, out, count);
}

void SineOscillator::nextSamplesBound(float frequency, float* out,
                                      std::size_t count) SYNTH_NONBLOCKING {
    nextSamplesBlock<false>(nullptr, frequency, out, count);
}
