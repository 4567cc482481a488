#include "engine/RenderVoice.h"
#include "tests/engine/ReferenceVoice.h"
#include "tests/engine/TestVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float rate = 44100.0f;

// A named set of field values that the renderer must reproduce exactly like the reference.
struct VoiceCase {
    std::string name;
    std::vector<NamedValue> settings;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const VoiceCase& voiceCase, std::ostream* out) {
    *out << voiceCase.name;
}

} // namespace

// Every setting below renders sample for sample what the reference model computes, and leaves
// every signal object where the reference's own objects are after the same number of frames.
class RenderMatchesReference : public testing::TestWithParam<VoiceCase> {};

TEST_P(RenderMatchesReference, SampleForSampleAndObjectForObject) {
    TestVoice voice(GetParam().settings);
    ReferenceVoice reference(voice.params);

    constexpr unsigned long frames = 3000;
    const std::vector<float> rendered = voice.render(frames, 256);
    ASSERT_EQ(rendered.size(), frames);
    for (unsigned long k = 0; k < frames; ++k) {
        const ReferenceFrame expected = reference.next(voice.params);
        ASSERT_EQ(rendered[k], expected.s) << "frame " << k;
    }
    expectSameObjectState(voice.params, reference);
}

// The full blocks' frame arithmetic in the build's own vectors, which a processor without AVX
// runs, where renderVoice here takes AVX's: the same samples as the reference.
TEST_P(RenderMatchesReference, InTheNarrowVectorsToo) {
    TestVoice voice(GetParam().settings);
    ReferenceVoice reference(voice.params);

    constexpr unsigned long frames = 3000;
    constexpr unsigned long block = 256;
    std::vector<float> out(2 * block);
    for (unsigned long done = 0; done < frames; done += block) {
        const unsigned long n = std::min(block, frames - done);
        renderVoiceWithVectors(VectorWidth::narrow, voice.params, out.data(), n);
        for (unsigned long k = 0; k < n; ++k) {
            const ReferenceFrame expected = reference.next(voice.params);
            ASSERT_EQ(out[2 * k], expected.s) << "frame " << done + k;
            ASSERT_EQ(out[2 * k + 1], expected.s) << "frame " << done + k;
        }
    }
    expectSameObjectState(voice.params, reference);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RenderMatchesReference,
    testing::Values(VoiceCase{"StartUp", {}},
                    VoiceCase{"PlainSine", {{"oscAmp1", 1.0f}, {"oscFreq1", 440.0f}}},
                    VoiceCase{"FourVoices",
                              {{"oscAmp1", 0.25f},
                               {"oscAmp2", 0.5f},
                               {"oscAmp3", 0.75f},
                               {"oscAmp4", 1.0f},
                               {"oscFreq1", 110.0f},
                               {"oscFreq2", 220.5f},
                               {"oscFreq3", 1000.0f},
                               {"oscFreq4", 5.0f}}},
                    VoiceCase{"AmplitudeModulation",
                              {{"oscAmp1", 1.0f},
                               {"oscAmp2", 0.5f},
                               {"oscFreq1", 300.0f},
                               {"oscAmDepth1", 1.0f},
                               {"oscAmDepth2", 0.5f},
                               {"amOscAmp1", 1.0f},
                               {"amOscAmp2", 0.7f},
                               {"amOscFreq1", 3.7f},
                               {"amOscFreq2", 9.0f}}},
                    VoiceCase{"FrequencyModulation",
                              {{"oscAmp1", 0.5f},
                               {"oscAmp2", 0.5f},
                               {"oscAmp3", 0.5f},
                               {"oscFreq1", 5.0f},
                               {"oscFreq2", 600.0f},
                               {"oscFmDepth1", 0.3f},
                               {"oscFmDepth2", 0.6f},
                               {"oscFmDepth3", 1.0f},
                               {"fmOscAmp1", 1.0f},
                               {"fmOscAmp2", 0.8f},
                               {"fmOscFreq1", 6.0f},
                               {"fmOscFreq2", 2.5f}}},
                    VoiceCase{"AudioRateModulation",
                              {{"oscAmp1", 1.0f},
                               {"oscAmp2", 1.0f},
                               {"oscFreq1", 500.0f},
                               {"oscFreq2", 900.0f},
                               {"oscFreq3", 3.0f},
                               {"oscFmDepth1", 1.0f},
                               {"oscFmDepth2", 1.0f},
                               {"oscAmDepth1", 0.5f},
                               {"fmOscAmp1", 1.0f},
                               {"fmOscAmp2", 1.0f},
                               {"fmOscFreq1", 22050.0f},
                               {"fmOscFreq2", 13000.0f},
                               {"amOscAmp1", 1.0f},
                               {"amOscAmp2", 1.0f},
                               {"amOscFreq1", 22050.0f},
                               {"amOscFreq2", 17.5f}}},
                    VoiceCase{"NegativeModulationFrequency",
                              {{"oscAmp1", 1.0f},
                               {"oscFreq1", 8.0f},
                               {"oscFmDepth1", 1.0f},
                               {"fmOscAmp1", 1.0f},
                               {"fmOscAmp2", 0.5f},
                               {"fmOscFreq1", -5.0f}}},
                    VoiceCase{"Envelope",
                              {{"oscAmp1", 1.0f},
                               {"oscAmp2", 1.0f},
                               {"oscAmp3", 1.0f},
                               {"oscAmp4", 1.0f},
                               {"oscFreq1", 100.0f},
                               {"oscFreq2", 200.0f},
                               {"oscFreq3", 300.0f},
                               {"oscFreq4", 400.0f},
                               {"oscEnvDepth2", 0.5f},
                               {"oscEnvDepth3", 1.0f},
                               {"oscEnvDepth4", 0.25f},
                               {"envTime1", 0.002f},
                               {"envTime2", 0.001f},
                               {"envTime34", 0.003f},
                               {"envTime5", 0.001f},
                               {"envTime6", 0.004f},
                               {"envMidLevel", 0.3f}}},
                    VoiceCase{
                        "EverythingAtTheTop",
                        {{"oscAmp1", 1.0f},      {"oscAmp2", 1.0f},      {"oscAmp3", 1.0f},
                         {"oscAmp4", 1.0f},      {"oscFreq1", 1000.0f},  {"oscFreq2", 1000.0f},
                         {"oscFreq3", 1000.0f},  {"oscFreq4", 1000.0f},  {"oscAmDepth1", 1.0f},
                         {"oscAmDepth2", 1.0f},  {"oscAmDepth3", 1.0f},  {"oscAmDepth4", 1.0f},
                         {"oscFmDepth1", 1.0f},  {"oscFmDepth2", 1.0f},  {"oscFmDepth3", 1.0f},
                         {"oscFmDepth4", 1.0f},  {"oscEnvDepth1", 1.0f}, {"oscEnvDepth2", 1.0f},
                         {"oscEnvDepth3", 1.0f}, {"oscEnvDepth4", 1.0f}, {"amOscAmp1", 1.0f},
                         {"amOscAmp2", 1.0f},    {"amOscFreq1", 10.0f},  {"amOscFreq2", 10.0f},
                         {"fmOscAmp1", 1.0f},    {"fmOscAmp2", 1.0f},    {"fmOscFreq1", 10.0f},
                         {"fmOscFreq2", 10.0f},  {"envTime1", 1.0f},     {"envTime2", 1.0f},
                         {"envTime34", 1.0f},    {"envTime5", 1.0f},     {"envTime6", 1.0f},
                         {"envMidLevel", 1.0f}}},
                    VoiceCase{"ZeroFrequencies",
                              {{"oscAmp1", 1.0f},
                               {"oscFreq1", 0.0f},
                               {"oscFreq2", 0.0f},
                               {"oscFmDepth1", 1.0f},
                               {"oscAmDepth1", 1.0f},
                               {"amOscAmp1", 1.0f},
                               {"amOscFreq1", 0.0f},
                               {"amOscFreq2", 0.0f},
                               {"fmOscAmp1", 1.0f},
                               {"fmOscFreq1", 0.0f},
                               {"fmOscFreq2", 0.0f}}}),
    [](const testing::TestParamInfo<VoiceCase>& info) { return info.param.name; });

TEST(RenderAudio, ZeroFramesTouchesNeitherBufferNorObjects) {
    TestVoice voice({{"oscAmp1", 1.0f}});
    const float sentinel = 123.0f;
    std::vector<float> out(8, sentinel);
    EXPECT_EQ(renderAudio(nullptr, out.data(), 0, nullptr, 0, &voice.params), 0);
    for (float v : out)
        EXPECT_EQ(v, sentinel);
    ReferenceVoice untouched(voice.params);
    expectSameObjectState(voice.params, untouched);
    EXPECT_EQ(voice.params.osc[0]->readPosition(), 0.0f);
}

// Right after start-up all amplitudes are 0: silence on both channels, yet every object moves
// on once per frame: voices at 220 Hz (50000 is out of range), modulators at 5 Hz.
TEST(RenderAudio, StartUpStateIsSilentButAdvancesEveryObject) {
    TestVoice voice;
    constexpr unsigned long frames = 1000;
    for (float s : voice.render(frames, 256))
        ASSERT_EQ(s, 0.0f);

    auto advanced = [](float frequency) {
        SineOscillator osc(rate, frequency);
        for (unsigned long k = 0; k < frames; ++k)
            osc.nextSample(frequency);
        return osc.readPosition();
    };
    const float voicePhase = advanced(220.0f);
    const float modulatorPhase = advanced(5.0f);
    ASSERT_NE(voicePhase, 0.0f);
    for (auto* osc : voice.params.osc) {
        EXPECT_EQ(osc->currentFrequency(), 220.0f);
        EXPECT_EQ(osc->readPosition(), voicePhase);
    }
    // With fmOscAmp2 at 0 the FM chain's G is exactly fmOscFreq1.
    for (auto* osc : {voice.params.amOsc[0], voice.params.amOsc[1], voice.params.fmOsc[0],
                      voice.params.fmOsc[1]}) {
        EXPECT_EQ(osc->currentFrequency(), 5.0f);
        EXPECT_EQ(osc->readPosition(), modulatorPhase);
    }
    Envelope envelope(rate);
    for (unsigned long k = 0; k < frames; ++k) {
        envelope.nextLevel(0, 0, 0, 0, 0, 0, true, true);
    }
    EXPECT_EQ(voice.params.envelope->currentSegment(), envelope.currentSegment());
    EXPECT_EQ(voice.params.envelope->currentLevel(), envelope.currentLevel());
    EXPECT_EQ(voice.params.envelope->elapsedTime(), envelope.elapsedTime());
}

// Voice frequency setting -> frequency the oscillator sounds at without FM.
struct RangeCase {
    float setting;
    float sounding;
};

void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << c.setting << " Hz";
}

class RangeRule : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeRule, EveryVoiceSoundsAtItsBaseFrequency) {
    const auto [setting, sounding] = GetParam();
    TestVoice voice({{"oscAmp1", 1.0f}});
    voice.set({{"oscFreq1", setting},
               {"oscFreq2", setting},
               {"oscFreq3", setting},
               {"oscFreq4", setting}});
    const std::vector<float> rendered = voice.render(500, 256);

    SineOscillator plain(rate, sounding);
    for (float s : rendered)
        ASSERT_EQ(s, plain.nextSample(sounding));
    for (auto* osc : voice.params.osc)
        EXPECT_EQ(osc->currentFrequency(), sounding);
}

INSTANTIATE_TEST_SUITE_P(Settings, RangeRule,
                         testing::Values(RangeCase{50000.0f, 220.0f},
                                         RangeCase{std::nextafter(1000.0f, 2000.0f), 220.0f},
                                         RangeCase{1000.0f, 1000.0f}, RangeCase{440.0f, 440.0f},
                                         RangeCase{5.0001f, 5.0001f}, RangeCase{5.0f, 880.0f},
                                         RangeCase{0.0f, 880.0f}));

// With amOscAmp1 at 0 the AM factor A is 0.5 whatever the second AM oscillator does, so an AM
// depth d scales the voice by 1 - 0.5 d.
TEST(RenderAudio, AmDepthLowersTheVoiceByHalfWhenTheFirstAmOscillatorIsSilent) {
    for (float depth : {0.0f, 0.4f, 1.0f}) {
        TestVoice voice({{"oscAmp1", 1.0f},
                         {"oscFreq1", 330.0f},
                         {"oscAmDepth1", depth},
                         {"amOscAmp2", 1.0f},
                         {"amOscFreq2", 7.0f}});
        SineOscillator plain(rate, 330.0f);
        for (float s : voice.render(300, 256)) {
            ASSERT_EQ(s, plain.nextSample(330.0f) * (1.0f - 0.5f * depth)) << "depth " << depth;
        }
    }
}

// The AM chain: Q = 0.5 amOscAmp2 B + 0.5 and A = 0.5 amOscAmp1 Q C + 0.5, from B and C of
// two fresh oscillators; a voice at AM depth 1 is scaled by 1 - A.
TEST(RenderAudio, AmChainShapesTheFirstAmOscillatorWithTheSecond) {
    TestVoice voice({{"oscAmp1", 1.0f},
                     {"oscFreq1", 330.0f},
                     {"oscAmDepth1", 1.0f},
                     {"amOscAmp1", 1.0f},
                     {"amOscAmp2", 0.6f},
                     {"amOscFreq1", 2000.0f},
                     {"amOscFreq2", 310.0f}});
    SineOscillator plain(rate, 330.0f);
    SineOscillator first(rate, 2000.0f);
    SineOscillator second(rate, 310.0f);
    for (float s : voice.render(400, 256)) {
        const float q = 0.5f * 0.6f * second.nextSample(310.0f) + 0.5f;
        const float a = 0.5f * 1.0f * q * first.nextSample(2000.0f) + 0.5f;
        ASSERT_GE(a, 0.0f);
        ASSERT_LE(a, 1.0f);
        ASSERT_EQ(s, plain.nextSample(330.0f) * (1.0f - a));
    }
}

// A negative modulator frequency G is replaced by 10 Hz before the first FM oscillator runs.
TEST(RenderAudio, NegativeFmFrequencyIsReplacedByTen) {
    TestVoice voice({{"fmOscFreq1", -5.0f}, {"fmOscAmp2", 0.5f}});
    voice.render(10, 256);
    EXPECT_EQ(voice.params.fmOsc[0]->currentFrequency(), 10.0f);
    // G = f + f a2 (D + 1.001) with D from the second FM oscillator.
    voice.set({{"fmOscFreq1", 40.0f}});
    voice.render(1, 1);
    SineOscillator second(rate, 5.0f);
    float d = 0.0f;
    for (int k = 0; k < 11; ++k)
        d = second.nextSample(5.0f);
    EXPECT_EQ(voice.params.fmOsc[0]->currentFrequency(),
              40.0f + 40.0f * 0.5f * (d + 1.0f + 0.001f));
}

// First three voice frequency settings -> FM scale X.
struct ScaleCase {
    std::array<float, 4> settings;
    float scale;
    // Whether some voice frequency goes below 0 and is replaced by 10 Hz.
    bool replacesNegative;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.settings[0] << ", " << c.settings[1] << ", " << c.settings[2] << ", "
         << c.settings[3];
}

class FmScaleRule : public testing::TestWithParam<ScaleCase> {};

// Every voice has FM depth 1 and F = the first FM oscillator's sample at 1000 Hz, so each
// voice's frequency is base + F X, or 10 when that falls below 0.
TEST_P(FmScaleRule, ScalesEveryVoiceFrequencyShift) {
    const ScaleCase c = GetParam();
    TestVoice voice({{"oscFreq1", c.settings[0]},
                     {"oscFreq2", c.settings[1]},
                     {"oscFreq3", c.settings[2]},
                     {"oscFreq4", c.settings[3]},
                     {"oscFmDepth1", 1.0f},
                     {"oscFmDepth2", 1.0f},
                     {"oscFmDepth3", 1.0f},
                     {"oscFmDepth4", 1.0f},
                     {"fmOscAmp1", 1.0f},
                     {"fmOscFreq1", 1000.0f}});
    SineOscillator fm(rate, 1000.0f);
    int replaced = 0;
    for (int k = 0; k < 200; ++k) {
        voice.render(1, 1);
        const float m = fm.nextSample(1000.0f) * c.scale;
        for (std::size_t i = 0; i < 4; ++i) {
            const float s = c.settings[i];
            const float base = s > 1000.0f ? 220.0f : (s <= 5.0f ? 880.0f : s);
            float p = base + m;
            if (p < 0.0f) {
                p = 10.0f;
                ++replaced;
            }
            ASSERT_EQ(voice.params.osc[i]->currentFrequency(), p)
                << "frame " << k << " voice " << i;
        }
    }
    EXPECT_EQ(replaced > 0, c.replacesNegative);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FmScaleRule,
    testing::Values(ScaleCase{{0.0f, 500.0f, 500.0f, 500.0f}, 0.0f, false},
                    ScaleCase{{7.0f, 500.0f, 500.0f, 500.0f}, 7.0f, false},
                    ScaleCase{{500.0f, 8.0f, 500.0f, 500.0f}, 8.0f, false},
                    // The third setting selects, the second one's value is taken.
                    ScaleCase{{500.0f, 600.0f, 3.0f, 500.0f}, 600.0f, true},
                    ScaleCase{{500.0f, 600.0f, 700.0f, 2.0f}, 10.0f, false},
                    ScaleCase{{10.0f, 10.0f, 10.0f, 0.0f}, 10.0f, false}));

// Envelope depth d blends the voice between unshaped (0) and multiplied by E (1).
TEST(RenderAudio, EnvelopeDepthBlendsBetweenNoShapingAndFullShaping) {
    for (float depth : {0.0f, 0.3f, 1.0f}) {
        TestVoice voice({{"oscAmp1", 1.0f},
                         {"oscFreq1", 250.0f},
                         {"oscEnvDepth1", depth},
                         {"envTime1", 0.001f},
                         {"envTime34", 0.002f},
                         {"envMidLevel", 0.4f}});
        SineOscillator plain(rate, 250.0f);
        Envelope envelope(rate);
        for (float s : voice.render(2000, 256)) {
            const float e = envelope.nextLevel(0.001f, 0.0f, 0.002f, 0.0f, 0.0f, 0.4f, true, true);
            const float v = plain.nextSample(250.0f);
            ASSERT_EQ(s, v * (e * depth + (1.0f - depth))) << "depth " << depth;
            if (depth == 0.0f) {
                ASSERT_EQ(s, v);
            } else if (depth == 1.0f) {
                ASSERT_EQ(s, v * e);
            }
        }
    }
}

// The samples do not depend on how the frames are cut into callbacks.
TEST(RenderAudio, CallbacksOfAnySizeGiveTheSamplesOfOneLongCallback) {
    const std::vector<NamedValue> rich = {
        {"oscAmp1", 0.7f},     {"oscAmp2", 0.4f},     {"oscFreq1", 220.0f},   {"oscFreq2", 330.0f},
        {"oscAmDepth1", 0.8f}, {"oscFmDepth2", 0.5f}, {"oscEnvDepth1", 0.6f}, {"amOscAmp1", 0.9f},
        {"amOscAmp2", 0.5f},   {"amOscFreq1", 4.0f},  {"fmOscAmp1", 0.8f},    {"fmOscAmp2", 0.3f},
        {"fmOscFreq1", 7.0f},  {"envTime1", 0.01f},   {"envMidLevel", 0.5f}};
    constexpr unsigned long frames = 4096;
    TestVoice whole(rich);
    const std::vector<float> expected = whole.render(frames, frames);

    for (unsigned long block : {1UL, 3UL, 64UL, 256UL, 1000UL}) {
        TestVoice voice(rich);
        EXPECT_EQ(voice.render(frames, block), expected) << "block " << block;
    }
}

// Guards against a renderer that computes each oscillator's samples a block at a time when one
// oscillator stands in two places of the block: its calls must interleave frame by frame, as
// callbacks of one frame make them, where whole blocks would play two stretches of its phase.
TEST(RenderAudio, AnOscillatorInTwoPlacesIsStillCalledFrameByFrame) {
    const std::vector<NamedValue> voices = {
        {"oscAmp1", 0.5f},     {"oscAmp2", 0.5f},   {"oscFreq1", 220.0f}, {"oscFreq2", 330.0f},
        {"oscFmDepth2", 0.5f}, {"fmOscAmp1", 0.8f}, {"fmOscAmp2", 0.3f},  {"amOscAmp1", 0.5f}};
    constexpr unsigned long frames = 2048;
    auto shared = [&voices] {
        auto voice = std::make_unique<TestVoice>(voices);
        voice->params.osc[1] = voice->params.osc[0];
        voice->params.fmOsc[1] = voice->params.amOsc[1];
        return voice;
    };
    const std::vector<float> frameByFrame = shared()->render(frames, 1);
    EXPECT_EQ(shared()->render(frames, 256), frameByFrame);
    // The sharing does change the sound, so the comparison above can tell the two orders apart.
    EXPECT_NE(TestVoice(voices).render(frames, 1), frameByFrame);
}

namespace {

// An oscillator whose replaced wrap pins every cursor to the cell of the sine's peak.
class PeakPinnedOscillator : public SineOscillator {
  public:
    using SineOscillator::SineOscillator;
    void wrapPosition(float& position, WrapRule) SYNTH_NONBLOCKING override { position = 512.0f; }
};

// An envelope whose replaced computeStep ramps by quarters.
class QuarterStepEnvelope : public Envelope {
  public:
    using Envelope::Envelope;
    float computeStep(float, float, float) SYNTH_NONBLOCKING override { return 0.25f; }
};

} // namespace

// Guards against a renderer that binds the objects' per-sample steps statically whatever their
// class: an object of a derived class, in any of the nine places of the block, is advanced
// through its replaced slot.
TEST(RenderAudio, DerivedObjectsAreCalledThroughTheirSlots) {
    using OscillatorPlace = SineOscillator*& (*)(SynthParams&);
    const OscillatorPlace places[] = {
        [](SynthParams& p) -> SineOscillator*& { return p.osc[0]; },
        [](SynthParams& p) -> SineOscillator*& { return p.osc[1]; },
        [](SynthParams& p) -> SineOscillator*& { return p.osc[2]; },
        [](SynthParams& p) -> SineOscillator*& { return p.osc[3]; },
        [](SynthParams& p) -> SineOscillator*& { return p.amOsc[0]; },
        [](SynthParams& p) -> SineOscillator*& { return p.amOsc[1]; },
        [](SynthParams& p) -> SineOscillator*& { return p.fmOsc[0]; },
        [](SynthParams& p) -> SineOscillator*& { return p.fmOsc[1]; },
    };
    for (std::size_t i = 0; i < std::size(places); ++i) {
        SCOPED_TRACE(i);
        TestVoice voice;
        PeakPinnedOscillator pinned(rate, 5.0f);
        places[i](voice.params) = &pinned;
        voice.render(10, 256);
        EXPECT_EQ(pinned.readPosition(), 512.0f + pinned.phaseIncrement());
    }
    {
        TestVoice voice;
        QuarterStepEnvelope quarter(rate);
        voice.params.envelope = &quarter;
        voice.render(3, 256);
        EXPECT_EQ(quarter.currentLevel(), 0.75f);
    }

    // With the pinned oscillator as the only voice, fully shaped by the quarter-step envelope,
    // the output is the envelope's attack by quarters up to 1.
    TestVoice voice({{"oscAmp1", 1.0f}, {"oscEnvDepth1", 1.0f}});
    PeakPinnedOscillator pinned(rate, 220.0f);
    QuarterStepEnvelope quarter(rate);
    voice.params.osc[0] = &pinned;
    voice.params.envelope = &quarter;
    EXPECT_EQ(voice.render(5, 256), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
}
