#include "tests/engine/TestVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

// Seeded stress over millions of frames: every slider moved at random, as a user might, every
// few thousand frames. Whatever the setting, the voice stays finite and within the sum of its
// four amplitudes, and between two moves (envelope off, so its jumps to 1 and 0 are out of the
// picture) no sample jumps by more than four voices can move in one sample: a broken phase,
// a skipped or doubled object call, or a wrong cell would all show as such a jump.
TEST(RenderStress, RandomSliderMovesStayFiniteBoundedAndContinuous) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> position(0, 100);
    TestVoice voice;
    SynthParams& p = voice.params;

    // The steepest a voice can move: its sine at the highest frequency the renderer can ask for
    // (1000 Hz plus the largest FM shift of 10 Hz), times its largest gain of 1.
    const double steepest = 2.0 * std::numbers::pi * 1010.0 / 44100.0;
    constexpr int moves = 400;
    constexpr unsigned long framesPerMove = 5000;
    float previous = 0.0f;
    for (int move = 0; move < moves; ++move) {
        for (std::size_t i = 0; i < parameterCount; ++i) {
            const int at = position(random);
            parameterField(p, i).store(scaledPosition(at, parameterTable[i].sliderScale));
        }
        for (auto& depth : p.oscEnvDepth)
            depth.store(0.0f);
        float amplitudes = 0.0f;
        for (const auto& amp : p.oscAmp)
            amplitudes += amp.load();

        const std::vector<float> left = voice.render(framesPerMove, 256);
        for (unsigned long k = 0; k < left.size(); ++k) {
            const float s = left[k];
            ASSERT_TRUE(std::isfinite(s)) << "move " << move << ", frame " << k;
            ASSERT_LE(std::abs(s), amplitudes * 1.00001f) << "move " << move << ", frame " << k;
            if (k > 0) {
                ASSERT_LE(std::abs(s - previous), amplitudes * (steepest + 2e-3))
                    << "move " << move << ", frame " << k;
            }
            previous = s;
        }
    }
}

} // namespace
