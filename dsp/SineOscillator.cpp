#include "SineOscillator.h"

#include <algorithm>
#include <bit>
#include <cmath>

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

template <bool perFrame>
void SineOscillator::nextSamplesBlock(const float* frequencies, float fixedFrequency, float* out,
                                      std::size_t count) SYNTH_NONBLOCKING {
    if (direction != 1) {
        // The single-step wrap below is the forward read rule's; another direction takes the
        // sample-by-sample step.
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
    constexpr std::uint32_t lastCell = tableSize - 1;
    // Bit patterns of non-negative floats order like their values; negative ones and NaN lie
    // above every one of them.
    constexpr std::uint32_t tableEndBits = std::bit_cast<std::uint32_t>(float{tableSize});
    constexpr std::uint32_t singleWrapBits = std::bit_cast<std::uint32_t>(singleWrapLimit);
    float phase = readPos;
    float currentFrequency = frequency;
    float currentIncrement = increment;
    bool wrapped = false;
    for (std::size_t start = 0; start < count; start += blockFrames) {
        const std::size_t frames = std::min(blockFrames, count - start);
        // Each pass below is a loop of its own: the increments and the interpolation carry no
        // dependence from frame to frame, so the compiler vectorises them, and only the phase
        // walk stays sequential.
        float increments[blockFrames];
        if constexpr (perFrame) {
            for (std::size_t i = 0; i < frames; ++i)
                increments[i] = incrementFor(frequencies[start + i]);
        }
        float phases[blockFrames];
        for (std::size_t i = 0; i < frames; ++i) {
            if constexpr (perFrame) {
                // As nextSample: the increment changes only with a frequency that compares
                // unequal.
                const float wanted = frequencies[start + i];
                if (wanted != currentFrequency) {
                    currentFrequency = wanted;
                    currentIncrement = increments[i];
                }
            }
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(phase);
            if (bits >= tableEndBits) [[unlikely]] {
                // Within [n, 2n - 0.5) the nearest integer lies in [n, 2n), so the rule's
                // (k mod n) + (x - k) is x - n, exactly, as a float.
                if (bits < singleWrapBits) {
                    phase = phase - float{tableSize};
                    wrapped = true;
                } else {
                    phase = wrappedOutside(phase);
                }
            }
            phases[i] = phase;
            phase = phase + currentIncrement;
        }
        float first[blockFrames];
        float second[blockFrames];
        std::int32_t nearest[blockFrames];
        for (std::size_t i = 0; i < frames; ++i) {
            const std::int32_t k = nearestInt(phases[i]);
            nearest[i] = k;
            first[i] = cells[static_cast<std::uint32_t>(k) & lastCell];
            second[i] = cells[static_cast<std::uint32_t>(k + 1) & lastCell];
        }
        // lineForward, frame by frame.
        float* const samples = out + start;
        for (std::size_t i = 0; i < frames; ++i) {
            const double a = first[i];
            samples[i] = static_cast<float>(
                a + (static_cast<double>(phases[i]) - nearest[i]) * (second[i] - a));
        }
    }
    readPos = phase;
    frequency = currentFrequency;
    increment = currentIncrement;
    // The forward rule clears the playing flag of a non-looping buffer on every wrap at the end.
    if (wrapped && loop == 0) playing = 0;
}

void SineOscillator::nextSamplesBound(const float* frequencies, float* out,
                                      std::size_t count) SYNTH_NONBLOCKING {
    nextSamplesBlock<true>(frequencies, 0.0f, out, count);
}

void SineOscillator::nextSamplesBound(float frequency, float* out,
                                      std::size_t count) SYNTH_NONBLOCKING {
    nextSamplesBlock<false>(nullptr, frequency, out, count);
}
