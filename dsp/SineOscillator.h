#pragma once

#include "InterpolatingBuffer.h"

#include <bit>
#include <type_traits>

// A sine wave produced sample by sample from a 2048-cell table: each sample is a forward
// interpolated read at the phase (the read cursor), which then advances by an increment derived
// from frequency and sample rate. Final, so that calls through a SineOscillator resolve at
// compile time and the per-sample path inlines.
class SineOscillator final : public InterpolatingBuffer {
  public:
    // Cells in one period of the table.
    static constexpr std::uint32_t tableSize = 2048;

    // Value of table cell i: the sine of i/2048 of a period, from the two float constants.
    static float tableValue(std::uint32_t i);

    // An oscillator at phase 0 with a freshly written table.
    SineOscillator(float sampleRate, float frequency);

    // Recomputes increment = 2048 / (sampleRate / frequency).
    virtual void updateIncrement() SYNTH_NONBLOCKING;
    // Re-initialises in place: new table, phase 0, the given rate and frequency.
    virtual void init(float sampleRate, float frequency);
    // The next sample at the given frequency; a changed frequency keeps the phase.
    virtual float nextSample(float frequency) SYNTH_NONBLOCKING;
    // Sets the phase back to 0.
    virtual void resetPhase();

    // Sample rate in hertz.
    float rate() const { return sampleRate; }
    // Frequency of the most recent sample, in hertz.
    float currentFrequency() const { return frequency; }
    // Table cells that the phase advances per sample.
    float phaseIncrement() const { return increment; }

    // Sample rate at which frequency * (2048 / rate) rounds to the same float increment as
    // 2048 / (rate / frequency) for every float frequency (checked exhaustively by a test).
    static constexpr float productExactRate = 44100.0f;

  private:
    void writeTable();
    void deriveIncrementFactor();

    float sampleRate;
    float frequency;
    float increment = 0.0f;
    // 2048 / sampleRate, used instead of two divisions where that is exact.
    double incrementPerHertz = 0.0;
};

inline void SineOscillator::updateIncrement() SYNTH_NONBLOCKING {
    // The quotient stays in double; only the final increment is rounded to float. Under
    // frequency modulation this runs every sample, so at the system's rate one multiplication
    // replaces the two divisions, with bit-identical results.
    increment = sampleRate == productExactRate
                    ? static_cast<float>(frequency * incrementPerHertz)
                    : static_cast<float>(2048.0 / (static_cast<double>(sampleRate) / frequency));
}

// The oscillator is final and replaces none of the operations that readInterpolated dispatches
// through, so binding them statically below is exactly readInterpolated, minus the dispatch.
static_assert(std::is_same_v<decltype(&SineOscillator::readInterpolated),
                             decltype(&InterpolatingBuffer::readInterpolated)>);
static_assert(
    std::is_same_v<decltype(&SineOscillator::wrapPosition), decltype(&SampleBuffer::wrapPosition)>);
static_assert(std::is_same_v<decltype(&SineOscillator::interpolate),
                             decltype(&InterpolatingBuffer::interpolate)>);

inline float SineOscillator::nextSample(float newFrequency) SYNTH_NONBLOCKING {
    if (newFrequency != frequency) {
        frequency = newFrequency;
        updateIncrement();
    }
    // readInterpolated(increment): wrap forward, take the value at the phase, advance. The table
    // always holds tableSize cells, so the circular index is a constant mask.
    SampleBuffer::wrapPosition(readPos, ReadRule);
    const std::int32_t k = nearestInt(readPos);
    constexpr std::uint32_t lastCell = tableSize - 1;
    const float a = cells[static_cast<std::uint32_t>(k) & lastCell];
    const float b = cells[static_cast<std::uint32_t>(k + 1) & lastCell];
    const float value = lineForward(a, b, readPos);
    readPos = readPos + increment;
    return value;
}
