#include "dsp/SineOscillator.h"

#include "dsp/ForwardLine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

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

void SineOscillator::restart(float newFrequency) SYNTH_NONBLOCKING {
    direction = 1;
    readPos = 0.0f;
    loop = 0;
    playing = 0;
    frequency = newFrequency;
    SineOscillator::updateIncrement();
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
        ForwardLine::block(walk.phases, walk.pairs, out + start, frames);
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
