#include "engine/ParameterTable.h"
#include "engine/SignalObjects.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {
std::vector<SineOscillator*> oscillatorsOf(const SignalObjects& objects) {
    return {objects.osc(0),   objects.osc(1),   objects.osc(2),   objects.osc(3),
            objects.amOsc(0), objects.amOsc(1), objects.fmOsc(0), objects.fmOsc(1)};
}
} // namespace

// Before create and after destroy the owner holds no object and the block points at none: every
// pointer is null. Guards against a block left pointing at deleted objects.
TEST(SignalObjects, HoldsNothingBeforeCreationOrAfterDestruction) {
    using Step = void (*)(SignalObjects&, SynthParams&);
    const std::pair<const char*, Step> states[] = {
        {"new", [](SignalObjects&, SynthParams&) {}},
        {"created, then destroyed",
         [](SignalObjects& objects, SynthParams& params) {
             objects.create(params);
             objects.destroy(params);
         }},
        {"destroyed without being created",
         [](SignalObjects& objects, SynthParams& params) { objects.destroy(params); }},
    };
    for (const auto& [name, bringInto] : states) {
        SCOPED_TRACE(name);
        SynthParams params;
        SignalObjects objects;
        bringInto(objects, params);
        for (auto* osc : oscillatorsOf(objects))
            EXPECT_EQ(osc, nullptr);
        EXPECT_EQ(objects.envelope(), nullptr);
        for (const SineOscillator* osc : {params.osc[0], params.osc[1], params.osc[2], params.osc[3],
                                          params.amOsc[0], params.amOsc[1], params.fmOsc[0],
                                          params.fmOsc[1]})
            EXPECT_EQ(osc, nullptr);
        EXPECT_EQ(params.envelope, nullptr);
    }
}

// From the start-up block: voices at 50000 Hz, modulators at 5 Hz, all at 44100 Hz, phase 0,
// and the block's pointers equal the owning ones, element by element.
TEST(SignalObjects, CreatesNineFreshObjectsFromTheStartUpBlockAndPublishesThem) {
    SynthParams params;
    applyStartupValues(params);
    SignalObjects objects;
    objects.create(params);

    const std::vector<SineOscillator*> oscillators = oscillatorsOf(objects);
    const std::vector<SineOscillator*> published = {
        params.osc[0],   params.osc[1],   params.osc[2],   params.osc[3],
        params.amOsc[0], params.amOsc[1], params.fmOsc[0], params.fmOsc[1]};
    EXPECT_EQ(published, oscillators);
    EXPECT_EQ(params.envelope, objects.envelope());
    EXPECT_EQ(std::set<SineOscillator*>(oscillators.begin(), oscillators.end()).size(), 8u);

    for (std::size_t i = 0; i < oscillators.size(); ++i) {
        ASSERT_NE(oscillators[i], nullptr);
        EXPECT_EQ(oscillators[i]->rate(), 44100.0f);
        EXPECT_EQ(oscillators[i]->currentFrequency(), i < 4 ? 50000.0f : 5.0f) << i;
        EXPECT_EQ(oscillators[i]->readPosition(), 0.0f);
    }
    ASSERT_NE(objects.envelope(), nullptr);
    EXPECT_EQ(objects.envelope()->currentSegment(), 0);
    EXPECT_EQ(objects.envelope()->currentLevel(), 0.0f);
}

TEST(SignalObjects, TakesEachOscillatorsFrequencyFromTheBlockAtCreation) {
    SynthParams params;
    applyStartupValues(params);
    params.oscFreq[2].store(440.0f);
    params.amOscFreq[1].store(3.5f);
    params.fmOscFreq[0].store(0.0f);
    SignalObjects objects;
    objects.create(params);
    EXPECT_EQ(objects.osc(2)->currentFrequency(), 440.0f);
    EXPECT_EQ(objects.amOsc(1)->currentFrequency(), 3.5f);
    EXPECT_EQ(objects.fmOsc(0)->currentFrequency(), 0.0f);
    EXPECT_EQ(objects.osc(3)->currentFrequency(), 50000.0f);
}

// A host or a device at another rate: every object must take that rate, or pitches and envelope
// times come out scaled by the ratio of the two rates.
TEST(SignalObjects, BuildsEveryObjectAtTheRateItIsGiven) {
    for (const float rate : {44100.0f, 48000.0f, 96000.0f}) {
        SynthParams params;
        applyStartupValues(params);
        SignalObjects objects;
        objects.create(params, rate);
        EXPECT_EQ(objects.rate(), rate);
        for (SineOscillator* oscillator : oscillatorsOf(objects))
            EXPECT_EQ(oscillator->rate(), rate);
        EXPECT_EQ(objects.envelope()->rampStep(0),
                  static_cast<float>(1.0 / (static_cast<double>(rate) * 0.5)));
    }
}
