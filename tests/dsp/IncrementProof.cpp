// Exhaustive proof that at 44100 Hz the oscillator's one-multiplication increment equals
// 2048 / (44100 / frequency), both rounded to float, for every finite float frequency. Runs
// over all 2^31 non-negative bit patterns (the sign passes through both formulas unchanged),
// so it is registered only in optimised builds.
#include "dsp/SineOscillator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

TEST(SineIncrementProof, ProductMatchesTheDoubleQuotientForEveryFloat) {
    SineOscillator osc(SineOscillator::productExactRate, 1.0f);
    const double rate = SineOscillator::productExactRate;
    std::uint64_t mismatches = 0;
    float firstMismatch = 0.0f;
    for (std::uint64_t bits = 0; bits < (1ull << 31); ++bits) {
        const float frequency = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(frequency)) continue;
        const float quotient = static_cast<float>(2048.0 / (rate / frequency));
        osc.nextSample(frequency);
        if (std::bit_cast<std::uint32_t>(osc.phaseIncrement()) !=
            std::bit_cast<std::uint32_t>(quotient)) {
            if (mismatches++ == 0) firstMismatch = frequency;
        }
        osc.setReadPosition(0.0f); // keep the phase inside the cursor's design range
    }
    EXPECT_EQ(mismatches, 0u) << "first at " << firstMismatch;
}
