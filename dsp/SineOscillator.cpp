#include "SineOscillator.h"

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
