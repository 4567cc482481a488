// The rate a stream plays at: 44100 Hz wherever the device takes it, else the device's own rate,
// with the voice built for the rate that plays.
#include "audio/AudioStreamControl.h"
#include "engine/ParameterTable.h"
#include "engine/SignalObjects.h"
#include "tests/support/FakeAudioBackend.h"
#include "tests/support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Messages = std::vector<std::pair<std::string, std::string>>;

constexpr PaDeviceIndex device = 0;

// The nine objects of a voice, to tell a rebuilt voice from one that kept its state.
std::vector<const void*> objectsOf(const SignalObjects& voice) {
    return {voice.osc(0),   voice.osc(1),   voice.osc(2),   voice.osc(3),    voice.amOsc(0),
            voice.amOsc(1), voice.fmOsc(0), voice.fmOsc(1), voice.envelope()};
}

class StreamRateTest : public testing::Test {
  protected:
    // One output device whose own rate is ownRate; onlyRate, when given, is the one rate it
    // takes.
    void useDevice(double ownRate, std::optional<double> onlyRate) {
        AudioDeviceInfo info{"system", 0, 2, 0.02};
        info.defaultSampleRate = ownRate;
        backend.devices = {info, AudioDeviceInfo{"other", 0, 2, 0.02}};
        backend.onlyRate.clear();
        if (onlyRate) backend.onlyRate[device] = *onlyRate;
    }

    std::vector<double> openedRates() const {
        std::vector<double> rates;
        for (const FakeAudioBackend::OpenCall& open : backend.opens)
            rates.push_back(open.sampleRate);
        return rates;
    }

    void SetUp() override {
        applyStartupValues(params);
        voice.create(params);
        ASSERT_TRUE(control.initialise());
    }

    FakeAudioBackend backend;
    RecordingMessageSink sink;
    SynthParams params;
    SignalObjects voice;
    AudioStreamControl control{backend, sink};
};

struct RateCase {
    const char* name;
    // What the library says of the device.
    double ownRate;
    // The one rate the device takes, if it refuses others.
    std::optional<double> onlyRate;
    // The rates of the opens, in order.
    std::vector<double> opened;
    // The rate that plays, or nothing when the start is refused.
    std::optional<double> plays;
};

void PrintTo(const RateCase& rateCase, std::ostream* os) {
    *os << rateCase.name;
}

class StreamRateChoice : public StreamRateTest, public testing::WithParamInterface<RateCase> {};

// Guards against a stream opened at a rate the voice was not built for (pitches off by the ratio
// of the rates), against a second open where the first served (44100 must stay exact), and
// against opening at a rate the device never offered.
TEST_P(StreamRateChoice, OpensAtTheSystemsRateElseAtTheDevicesOwn) {
    const RateCase& rateCase = GetParam();
    useDevice(rateCase.ownRate, rateCase.onlyRate);
    const std::vector<const void*> before = objectsOf(voice);

    control.start(device, params, voice);

    EXPECT_EQ(openedRates(), rateCase.opened);
    if (rateCase.plays) {
        EXPECT_TRUE(control.audioRunning());
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(control.streamRate(), *rateCase.plays);
        EXPECT_EQ(voice.rate(), static_cast<float>(*rateCase.plays));
        for (const SineOscillator* oscillator :
             {voice.osc(0), voice.osc(3), voice.amOsc(1), voice.fmOsc(1)}) {
            EXPECT_EQ(oscillator->rate(), static_cast<float>(*rateCase.plays));
        }
        // The block renders the objects that were built.
        EXPECT_EQ(params.osc[0], voice.osc(0));
        EXPECT_EQ(params.envelope, voice.envelope());
    } else {
        EXPECT_FALSE(control.audioRunning());
        EXPECT_TRUE(control.audioError());
        // The library's own word for the refusal of the system's rate.
        EXPECT_EQ(sink.messages, (Messages{{FakeAudioBackend::textFor(paInvalidSampleRate),
                                            AudioStreamControl::errorCaption}}));
        // A refused start leaves the voice as it was.
        EXPECT_EQ(objectsOf(voice), before);
        EXPECT_EQ(voice.rate(), 44100.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, StreamRateChoice,
    testing::Values(RateCase{"TakesTheSystemsRate", 48000.0, std::nullopt, {44100.0}, 44100.0},
                    RateCase{"JackServerAt48000", 48000.0, 48000.0, {44100.0, 48000.0}, 48000.0},
                    RateCase{"JackServerAt96000", 96000.0, 96000.0, {44100.0, 96000.0}, 96000.0},
                    RateCase{"JackServerAt22050", 22050.0, 22050.0, {44100.0, 22050.0}, 22050.0},
                    RateCase{
                        "RefusesItsOwnRateToo", 48000.0, 32000.0, {44100.0, 48000.0}, std::nullopt},
                    RateCase{"SaysNoRateOfItsOwn", 0.0, 48000.0, {44100.0}, std::nullopt},
                    RateCase{"OwnRateIsTheRefusedOne", 44100.0, 48000.0, {44100.0}, std::nullopt},
                    RateCase{"OwnRateIsNoWholeNumber", 47999.5, 47999.5, {44100.0}, std::nullopt},
                    RateCase{"OwnRateBelowTheRange", 4000.0, 4000.0, {44100.0}, std::nullopt},
                    RateCase{"OwnRateAboveTheRange", 768000.0, 768000.0, {44100.0}, std::nullopt}),
    [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// Any other refusal of the system's rate (a busy device) is reported as it is: a second open at
// another rate would only hide it.
TEST_F(StreamRateTest, AnotherRefusalIsReportedWithoutASecondOpen) {
    useDevice(48000.0, 48000.0);
    backend.fail("open", paDeviceUnavailable);

    control.start(device, params, voice);

    EXPECT_EQ(openedRates(), (std::vector<double>{44100.0}));
    EXPECT_EQ(sink.messages, (Messages{{FakeAudioBackend::textFor(paDeviceUnavailable),
                                        AudioStreamControl::errorCaption}}));
    EXPECT_EQ(voice.rate(), 44100.0f);
}

// At the voice's own rate a start keeps the objects and their state (the phase goes on where
// it stopped); a start at another rate builds them anew for it, and a device back at 44100 gets
// a voice at 44100 again.
TEST_F(StreamRateTest, TheVoiceKeepsItsStateUnlessTheRateChanges) {
    useDevice(48000.0, 48000.0);
    constexpr PaDeviceIndex other = 1;

    control.start(other, params, voice);
    voice.osc(0)->nextSample(440.0f);
    const float phase = voice.osc(0)->readPosition();
    ASSERT_NE(phase, 0.0f);
    const std::vector<const void*> at44100 = objectsOf(voice);
    control.stop();
    control.start(other, params, voice);
    EXPECT_EQ(objectsOf(voice), at44100);
    EXPECT_EQ(voice.osc(0)->readPosition(), phase);
    control.stop();

    control.start(device, params, voice);
    ASSERT_TRUE(control.audioRunning());
    EXPECT_EQ(voice.rate(), 48000.0f);
    EXPECT_EQ(voice.osc(0)->readPosition(), 0.0f);
    voice.osc(0)->nextSample(440.0f);
    const std::vector<const void*> at48000 = objectsOf(voice);
    const float phase48000 = voice.osc(0)->readPosition();
    // Start while running changes nothing, the voice included.
    control.start(device, params, voice);
    EXPECT_EQ(objectsOf(voice), at48000);
    control.stop();
    control.start(device, params, voice);
    EXPECT_EQ(objectsOf(voice), at48000);
    EXPECT_EQ(voice.osc(0)->readPosition(), phase48000);
    control.stop();

    control.start(other, params, voice);
    EXPECT_EQ(control.streamRate(), 44100.0);
    EXPECT_EQ(voice.rate(), 44100.0f);
    EXPECT_EQ(voice.osc(0)->rate(), 44100.0f);
    EXPECT_EQ(sink.messages, (Messages{{AudioStreamControl::alreadyRunningText,
                                        AudioStreamControl::misuseCaption}}));
}

// A stream that opened at the device's rate but failed to start leaves the voice at that rate,
// which is harmless, and reports the start's failure; the next start needs no new voice.
TEST_F(StreamRateTest, AFailedStartAtTheDevicesRateIsReported) {
    useDevice(48000.0, 48000.0);
    backend.fail("start", paUnanticipatedHostError);
    control.start(device, params, voice);
    EXPECT_FALSE(control.audioRunning());
    EXPECT_EQ(sink.messages, (Messages{{FakeAudioBackend::textFor(paUnanticipatedHostError),
                                        AudioStreamControl::errorCaption}}));
    backend.fail("start", paNoError);
    control.start(device, params, voice);
    EXPECT_TRUE(control.audioRunning());
    EXPECT_EQ(control.streamRate(), 48000.0);
    EXPECT_EQ(openedRates(), (std::vector<double>{44100.0, 48000.0, 44100.0, 48000.0}));
}

} // namespace
