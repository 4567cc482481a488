/*
 * Works out the voice's expected samples one frame at a time and then compares oscillator and
 * envelope state with the engine's block. The constructor builds the signal objects, and each
 * frame runs from the envelope and modulators through the frequency shift into four voices and
 * their sum. Every frame advances each object once, even at zero amplitude or depth, so the final
 * states stay comparable. Float comparisons are exact, so regrouping the arithmetic can break a
 * match.
 */
#include "tests/engine/ReferenceVoice.h"

#include <gtest/gtest.h>

namespace {
constexpr float rate = 44100.0f;

void expectSameOscillator(const SineOscillator& actual, const SineOscillator& expected,
                          const char* what, std::size_t i) {
    EXPECT_EQ(actual.readPosition(), expected.readPosition()) << what << i << " phase";
    EXPECT_EQ(actual.currentFrequency(), expected.currentFrequency()) << what << i << " frequency";
    EXPECT_EQ(actual.phaseIncrement(), expected.phaseIncrement()) << what << i << " increment";
}
} // namespace

// Oscillators start from the raw settings, not the substituted base frequencies. Build the model
// before the block renders, since its objects start at frame zero.
ReferenceVoice::ReferenceVoice(const SynthParams& params) {
    for (std::size_t i = 0; i < 4; ++i) {
        voice[i] = std::make_unique<SineOscillator>(rate, params.oscFreq[i].load());
    }
    for (std::size_t i = 0; i < 2; ++i) {
        am[i] = std::make_unique<SineOscillator>(rate, params.amOscFreq[i].load());
        fm[i] = std::make_unique<SineOscillator>(rate, params.fmOscFreq[i].load());
    }
    env = std::make_unique<Envelope>(rate);
}

ReferenceFrame ReferenceVoice::next(const SynthParams& params) {
    ReferenceFrame r{};
    auto value = [](const RelaxedFloat& field) { return field.load(); };

    r.e = env->nextLevel(value(params.envTime[0]), value(params.envTime[1]),
                         value(params.envTime[2]), value(params.envTime[3]),
                         value(params.envTime[4]), value(params.envMidLevel), true, true);

    const float bSample = am[1]->nextSample(value(params.amOscFreq[1]));
    // The second oscillator's level scales the first one's swing around 0.5. With amplitudes up to
    // 1 and samples within -1 to 1, both q and r.a stay within 0 to 1.
    const float q = 0.5f * value(params.amOscAmp[1]) * bSample + 0.5f;
    const float cSample = am[0]->nextSample(value(params.amOscFreq[0]));
    r.a = 0.5f * value(params.amOscAmp[0]) * q * cSample + 0.5f;

    const float dSample = fm[1]->nextSample(value(params.fmOscFreq[1]));
    const float f0 = value(params.fmOscFreq[0]);
    float g = f0 + f0 * value(params.fmOscAmp[1]) * (dSample + 1.0f + 0.001f);
    if (g < 0.0f) g = 10.0f;
    const float hSample = fm[0]->nextSample(g);
    r.f = hSample * value(params.fmOscAmp[0]);

    const float s0 = value(params.oscFreq[0]);
    const float s1 = value(params.oscFreq[1]);
    const float s2 = value(params.oscFreq[2]);
    // A setting of 0 here gives scale 0 and so removes the frequency shift from all four voices.
    if (s0 < 10.0f) {
        r.x = s0;
    } else if (s1 < 10.0f) {
        r.x = s1;
    } else if (s2 < 10.0f) {
        r.x = s1;
    } else {
        r.x = 10.0f;
    }
    r.m = r.f * r.x;

    std::array<float, 4> contribution{};
    for (std::size_t i = 0; i < 4; ++i) {
        // The scale above uses the raw setting, not this base: a first setting of 3 gives scale 3
        // but base 880.
        const float setting = value(params.oscFreq[i]);
        float base = setting;
        if (setting > 1000.0f) {
            base = 220.0f;
        } else if (setting <= 5.0f) {
            base = 880.0f;
        }
        float p = base + r.m * value(params.oscFmDepth[i]);
        // Base 500 with a shift of -600 gives -100, so 10 is used; exactly 0 is kept.
        if (p < 0.0f) p = 10.0f;
        r.p[i] = p;
        const float v = voice[i]->nextSample(p);
        const float envDepth = value(params.oscEnvDepth[i]);
        contribution[i] = v * (1.0f - r.a * value(params.oscAmDepth[i])) * value(params.oscAmp[i]) *
                          (r.e * envDepth + (1.0f - envDepth));
    }
    // Float addition is not associative, so the brackets fix the rounding order.
    r.s = ((contribution[0] + contribution[1]) + contribution[2]) + contribution[3];
    return r;
}

void expectSameObjectState(const SynthParams& params, const ReferenceVoice& reference) {
    for (std::size_t i = 0; i < 4; ++i) {
        expectSameOscillator(*params.osc[i], reference.osc(i), "osc", i);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        expectSameOscillator(*params.amOsc[i], reference.amOsc(i), "amOsc", i);
        expectSameOscillator(*params.fmOsc[i], reference.fmOsc(i), "fmOsc", i);
    }
    const Envelope& env = *params.envelope;
    EXPECT_EQ(env.currentSegment(), reference.envelope().currentSegment());
    EXPECT_EQ(env.currentLevel(), reference.envelope().currentLevel());
    EXPECT_EQ(env.elapsedTime(), reference.envelope().elapsedTime());
}
