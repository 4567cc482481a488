#pragma once

#include "dsp/AudioFormat.h"
#include "dsp/InterpolatingBuffer.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// A sine wave produced sample by sample from a table of tableSize cells: each sample is a forward
// interpolated read at the phase (the read cursor), which then advances by an increment derived
// from frequency and sample rate. A derived class that replaces a slot the step reaches
// (updateIncrement, readInterpolated, wrapPosition, interpolate) changes nextSample.
// The voice's per-sample path calls nextSample or nextSampleBound, the methods marked
// SYNTH_NONBLOCKING; everything else is set-up, tests and the buffer's other uses.
class SineOscillator : public InterpolatingBuffer {
  public:
    // Cells in one period of the table.
    static constexpr std::uint32_t tableSize = 2048;

    // Value of table cell i: the sine of i/tableSize of a period, from two float constants.
    static float tableValue(std::uint32_t i);

    // An oscillator at phase 0 with a freshly written table.
    SineOscillator(float sampleRate, float frequency);

    // Recomputes increment = tableSize / (sampleRate / frequency).
    virtual void updateIncrement() SYNTH_NONBLOCKING;
    // Re-initialises in place: new table, phase 0, the given rate and frequency.
    virtual void init(float sampleRate, float frequency);
    // The next sample at the given frequency; a changed frequency keeps the phase.
    virtual float nextSample(float frequency) SYNTH_NONBLOCKING;
    virtual void resetPhase();
    // Back to a new oscillator's reading state at the given frequency (phase 0, forward, not
    // playing), the table kept: a note's voice starts afresh in place, allocating nothing.
    void restart(float frequency) SYNTH_NONBLOCKING;

    // Sample rate in hertz.
    float rate() const { return sampleRate; }
    // Frequency of the most recent sample, in hertz.
    float currentFrequency() const { return frequency; }
    // Table cells that the phase advances per sample.
    float phaseIncrement() const { return increment; }

    // nextSample with every slot it reaches bound at compile time to this class's own
    // operations: the same samples without a dispatch, for a per-sample loop that has made sure
    // the object is a SineOscillator itself. On an object of a derived class it would bypass
    // the replaced operations.
    float nextSampleBound(float frequency) SYNTH_NONBLOCKING;
    // The samples of count calls of nextSampleBound, one for each of the frequencies, into out,
    // with the oscillator left where those calls leave it. Same restriction as nextSampleBound.
    void nextSamplesBound(const float* frequencies, float* out,
                          std::size_t count) SYNTH_NONBLOCKING;
    // The samples of count calls of nextSampleBound at one frequency, into out.
    void nextSamplesBound(float frequency, float* out, std::size_t count) SYNTH_NONBLOCKING;

    // The increment updateIncrement stores for a frequency at this oscillator's rate.
    float incrementFor(float frequency) const SYNTH_NONBLOCKING {
        // The quotient stays in double; only the final increment is rounded to float. Under
        // frequency modulation this runs every sample, so at the system's rate one
        // multiplication replaces the two divisions, with bit-identical results.
        return sampleRate == productExactRate
                   ? static_cast<float>(frequency * incrementPerHertz)
                   : static_cast<float>(static_cast<double>(tableSize) /
                                        (static_cast<double>(sampleRate) / frequency));
    }

    // Sample rate at which frequency * (tableSize / rate) rounds to the same float increment
    // as tableSize / (rate / frequency) for every float frequency: the system's rate, for which a
    // test checks it exhaustively.
    static constexpr float productExactRate = static_cast<float>(AudioFormat::sampleRate);

  private:
    // Frames the block steps work on at a time, in arrays on the stack.
    static constexpr std::size_t blockFrames = 64;
    // Phases at or past this (and any negative one or NaN) take the full wrap rule.
    static constexpr float singleWrapLimit = 4095.5f;

    // A block's phase walk: the state it carries from frame to frame, and per frame the wrapped
    // phase and the two cells of its forward pair, side by side.
    struct BlockWalk {
        float phase;
        float frequency;
        float increment;
        bool wrapped = false;
        float phases[blockFrames];
        float pairs[2 * blockFrames];
    };
    enum class Increments;
    template <Increments source>
    void walkBlock(const float* frequencies, const float* increments, std::size_t frames,
                   BlockWalk& walk) SYNTH_NONBLOCKING;
    template <bool perFrame>
    void nextSamplesBlock(const float* frequencies, float frequency, float* out,
                          std::size_t count) SYNTH_NONBLOCKING;
    // The forward read rule on a phase outside [0, tableSize), as wrapPosition applies it.
    float wrappedOutside(float phase) SYNTH_NONBLOCKING;
    void writeTable();
    void deriveIncrementFactor();

    float sampleRate;
    float frequency;
    float increment = 0.0f;
    // tableSize / sampleRate, used instead of two divisions where that is exact.
    double incrementPerHertz = 0.0;
};

inline void SineOscillator::updateIncrement() SYNTH_NONBLOCKING {
    increment = incrementFor(frequency);
}

inline float SineOscillator::nextSample(float newFrequency) SYNTH_NONBLOCKING {
    if (newFrequency != frequency) {
        frequency = newFrequency;
        updateIncrement();
    }
    return readInterpolated(increment);
}

inline float SineOscillator::nextSampleBound(float newFrequency) SYNTH_NONBLOCKING {
    if (newFrequency != frequency) {
        frequency = newFrequency;
        SineOscillator::updateIncrement();
    }
    // readInterpolated(increment) as this class inherits it: the forward wrap, the forward line
    // through the phase's nearest cell and its successor (whatever the reading direction), then
    // the advance. The table always holds tableSize cells, so the circular index is a mask.
    SineOscillator::wrapPosition(readPos, ReadRule);
    const std::int32_t k = nearestInt(readPos);
    constexpr std::uint32_t lastCell = tableSize - 1;
    const float a = cells[static_cast<std::uint32_t>(k) & lastCell];
    const float b = cells[static_cast<std::uint32_t>(k + 1) & lastCell];
    const float value = lineForward(a, b, readPos);
    readPos = readPos + increment;
    return value;
}
