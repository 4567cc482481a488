/*
 * Checks AudioStreamControl against a fake backend, which records the calls it gets and fails
 * those it is told to, and a sink that records the messages. A table of scenarios drives one
 * parameterised test: each row brings the control into a state, runs one action and compares
 * calls, messages and the two state flags. A second fixture starts from an initialised control and
 * covers what the table leaves out: the contents of the device list, the arguments of open, and
 * the change of device on a restart.
 */
#include "audio/AudioStreamControl.h"
#include "audio/CallbackState.h"
#include "audio/RenderAudio.h"
#include "tests/support/FakeAudioBackend.h"
#include "tests/support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Messages = std::vector<std::pair<std::string, std::string>>;
using Calls = std::vector<std::string>;

// The caption tells two kinds of message apart: a failed backend call is reported under
// errorCaption, a start or stop that does not fit the current state under misuseCaption.
constexpr const char* errorCaption = "PortAudio Error";
constexpr const char* misuseCaption = "Brenlow's Real Time Synth";
constexpr const char* alreadyRunning = "Audio is already running, you incorrigible nincompoop!";
constexpr const char* alreadyStopped = "Audio is already stopped, you heathen philistine!";

// Device 3 is the one the scenarios play on: output only, as on a plain sound card.
constexpr PaDeviceIndex speakers = 3;
constexpr double speakersHighLatency = 0.1;

// The position in the list is the device identifier, so reordering the entries breaks the
// "deviceInfo N" calls and the identifiers the tests expect. The entries cover an input-only
// device, two that can play, an identifier without information and a device with neither name nor
// channels.
std::vector<std::optional<AudioDeviceInfo>> deviceSet() {
    return {
        AudioDeviceInfo{"Line In", 2, 0, 0.2},
        AudioDeviceInfo{"pulse", 32, 32, 0.0853},
        std::nullopt,
        AudioDeviceInfo{"Speakers", 0, 2, speakersHighLatency},
        AudioDeviceInfo{"", 0, 0, 0.0},
    };
}

enum class Action { initialise, start, startWithoutDevice, stop, shutdown };

// One action, run while the named calls fail with their codes.
struct Step {
    Action action;
    // Backend call names, such as "open", with the error each returns during this step. Several
    // entries let calls fail together, as when both start and close do.
    std::vector<std::pair<std::string, PaError>> failing{};
};

// One row of the table. Calls and messages are compared whole and in order, so an extra or
// misplaced backend call fails the row just as a missing one does.
struct Scenario {
    const char* name;
    // Brings the control into the state under test; its calls and messages are not checked.
    std::vector<Step> arrange;
    Step act;
    Calls calls;
    Messages messages;
    bool audioError;
    bool audioRunning;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name for a parameter
// instead of its raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

class AudioStreamControlScenario : public testing::TestWithParam<Scenario> {
  protected:
    // Sets up the step's failures, performs the action, then puts the same calls back to
    // paNoError, so a failure lasts for one step. Without that reset, the failed open that
    // arranges IdleWithErrorStartSucceeds would also fail the start under test.
    void run(const Step& step) {
        for (const auto& [call, code] : step.failing)
            backend.fail(call, code);
        switch (step.action) {
        case Action::initialise:
            // Devices are listed only when initialising succeeds, so InitialisationFails expects
            // the one call "initialise", and InitialisationListsDevices the count and five lookups
            // as well.
            if (control.initialise()) control.outputDevices();
            break;
        case Action::start:
            control.start(speakers, params, voice);
            break;
        case Action::startWithoutDevice:
            control.start(paNoDevice, params, voice);
            break;
        case Action::stop:
            control.stop();
            break;
        case Action::shutdown:
            control.shutdown();
            break;
        }
        for (const auto& failure : step.failing)
            backend.fail(failure.first, paNoError);
    }

    FakeAudioBackend backend;
    RecordingMessageSink sink;
    SynthParams params;
    SignalObjects voice;
    // Declared last, so it is destroyed first: the backend, the sink, the parameters and the voice
    // still exist while the control shuts down.
    AudioStreamControl control{backend, sink};
};

TEST_P(AudioStreamControlScenario, CallsReportsAndState) {
    const Scenario& scenario = GetParam();
    backend.devices = deviceSet();
    for (const Step& step : scenario.arrange)
        run(step);
    // Clears the record but not the fake's stream numbering: after a failed start used up #1 in
    // arrange, the start under test is "start #2". A failed open uses up no number.
    backend.calls.clear();
    sink.messages.clear();

    run(scenario.act);

    EXPECT_EQ(backend.calls, scenario.calls);
    EXPECT_EQ(sink.messages, scenario.messages);
    EXPECT_EQ(control.audioError(), scenario.audioError);
    EXPECT_EQ(control.audioRunning(), scenario.audioRunning);
}

// Different codes show which call a message came from: when start and close both fail, the text
// for hostError must come before the one for timedOut.
constexpr PaError unavailable = paDeviceUnavailable;
constexpr PaError hostError = paUnanticipatedHostError;
constexpr PaError timedOut = paTimedOut;

const Step init{Action::initialise};
const Step start{Action::start};
const Step stop{Action::stop};
const Step shutdown{Action::shutdown};
// The two ways a start fails: failedOpen leaves no stream behind, while in failedStart the stream
// is already open and the control has to close it.
const Step failedOpen{Action::start, {{"open", unavailable}}};
const Step failedStart{Action::start, {{"start", hostError}}};

std::pair<std::string, std::string> error(PaError code) {
    return {FakeAudioBackend::textFor(code), errorCaption};
}

// Across the rows, a failed initialise or start sets audioError, the next successful start clears
// it, and stop and shutdown leave it as it was even when their own calls fail. Failures on the way
// down do not cut the cleanup short: with abort and close both failing, shutdown still makes the
// calls abort #1, close #1 and terminate, and reports two messages in call order. The closing
// lambda names each test after its row, so row names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    StateTable, AudioStreamControlScenario,
    testing::Values(
        Scenario{"InitialisationFails",
                 {},
                 {Action::initialise, {{"initialise", paNotInitialized}}},
                 {"initialise"},
                 {error(paNotInitialized)},
                 true,
                 false},
        Scenario{"InitialisationListsDevices",
                 {},
                 init,
                 {"initialise", "deviceCount", "deviceInfo 0", "deviceInfo 1", "deviceInfo 2",
                  "deviceInfo 3", "deviceInfo 4"},
                 {},
                 false,
                 false},
        Scenario{"UnusableDestroyedCallsNothing",
                 {{Action::initialise, {{"initialise", paNotInitialized}}}},
                 shutdown,
                 {},
                 {},
                 true,
                 false},
        Scenario{"IdleStartSucceeds",
                 {init},
                 start,
                 {"deviceInfo 3", "open", "start #1"},
                 {},
                 false,
                 true},
        Scenario{"IdleOpenFails",
                 {init},
                 failedOpen,
                 {"deviceInfo 3", "open"},
                 {error(unavailable)},
                 true,
                 false},
        Scenario{"IdleStartFailsClosesTheStream",
                 {init},
                 failedStart,
                 {"deviceInfo 3", "open", "start #1", "close #1"},
                 {error(hostError)},
                 true,
                 false},
        Scenario{"IdleStartAndCloseFailBothReported",
                 {init},
                 {Action::start, {{"start", hostError}, {"close", timedOut}}},
                 {"deviceInfo 3", "open", "start #1", "close #1"},
                 {error(hostError), error(timedOut)},
                 true,
                 false},
        Scenario{"IdleStartWithoutDeviceIsRefused",
                 {init},
                 {Action::startWithoutDevice},
                 {"open"},
                 {error(paInvalidDevice)},
                 true,
                 false},
        Scenario{"IdleStop", {init}, stop, {}, {{alreadyStopped, misuseCaption}}, false, false},
        Scenario{"IdleDestroyed", {init}, shutdown, {"terminate"}, {}, false, false},
        Scenario{"IdleWithErrorStartSucceeds",
                 {init, failedOpen},
                 start,
                 {"deviceInfo 3", "open", "start #1"},
                 {},
                 false,
                 true},
        Scenario{"IdleWithErrorAfterFailedStartOpensANewStream",
                 {init, failedStart},
                 start,
                 {"deviceInfo 3", "open", "start #2"},
                 {},
                 false,
                 true},
        Scenario{"IdleWithErrorOpenFailsAgain",
                 {init, failedStart},
                 failedOpen,
                 {"deviceInfo 3", "open"},
                 {error(unavailable)},
                 true,
                 false},
        Scenario{"IdleWithErrorStop",
                 {init, failedOpen},
                 stop,
                 {},
                 {{alreadyStopped, misuseCaption}},
                 true,
                 false},
        Scenario{"IdleWithErrorDestroyedStillTerminates",
                 {init, failedStart},
                 shutdown,
                 {"terminate"},
                 {},
                 true,
                 false},
        Scenario{"RunningStart",
                 {init, start},
                 start,
                 {},
                 {{alreadyRunning, misuseCaption}},
                 false,
                 true},
        Scenario{"RunningStop", {init, start}, stop, {"abort #1", "close #1"}, {}, false, false},
        Scenario{"RunningStopFailsStillCloses",
                 {init, start},
                 {Action::stop, {{"abort", hostError}}},
                 {"abort #1", "close #1"},
                 {error(hostError)},
                 false,
                 false},
        Scenario{"RunningStopAndCloseFail",
                 {init, start},
                 {Action::stop, {{"abort", hostError}, {"close", timedOut}}},
                 {"abort #1", "close #1"},
                 {error(hostError), error(timedOut)},
                 false,
                 false},
        Scenario{"StartAfterAFailedStopOpensANewStream",
                 {init, start, {Action::stop, {{"abort", hostError}}}},
                 start,
                 {"deviceInfo 3", "open", "start #2"},
                 {},
                 false,
                 true},
        Scenario{"RunningDestroyed",
                 {init, start},
                 shutdown,
                 {"abort #1", "close #1", "terminate"},
                 {},
                 false,
                 false},
        Scenario{"RunningDestroyedWhileStopAndCloseFail",
                 {init, start},
                 {Action::shutdown, {{"abort", hostError}, {"close", timedOut}}},
                 {"abort #1", "close #1", "terminate"},
                 {error(hostError), error(timedOut)},
                 false,
                 false},
        // A failing terminate is reported like every other call's failure.
        Scenario{"IdleDestroyedWhileTerminateFails",
                 {init},
                 {Action::shutdown, {{"terminate", paInternalError}}},
                 {"terminate"},
                 {error(paInternalError)},
                 false,
                 false},
        Scenario{"ShutdownTwiceTerminatesOnce", {init, shutdown}, shutdown, {}, {}, false, false}),
    [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// Gives each test a control already initialised on the same device set. The ASSERT in SetUp keeps
// the test body from running if that fails. Nothing is cleared afterwards, so a test that expects
// an empty sink covers the messages of initialise too.
class AudioStreamControlTest : public testing::Test {
  protected:
    void SetUp() override {
        backend.devices = deviceSet();
        ASSERT_TRUE(control.initialise());
    }

    FakeAudioBackend backend;
    RecordingMessageSink sink;
    SynthParams params;
    SignalObjects voice;
    AudioStreamControl control{backend, sink};
};

TEST_F(AudioStreamControlTest, ListsEveryDeviceThatCanPlayInIdentifierOrder) {
    const std::vector<OutputDevice> devices = control.outputDevices();

    // Asserted, not just expected, because the lines below index the list and would read past the
    // end of a shorter one.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].id, 1);
    EXPECT_EQ(devices[0].name, "pulse");
    EXPECT_EQ(devices[1].id, 3);
    EXPECT_EQ(devices[1].name, "Speakers");
    EXPECT_TRUE(sink.messages.empty());
}

// The failure reaches the user as a message only: audioError() stays false, unlike after a failed
// initialise or start.
TEST_F(AudioStreamControlTest, AFailingDeviceCountIsReportedAndListsNothing) {
    backend.fail("deviceCount", paNotInitialized);

    EXPECT_TRUE(control.outputDevices().empty());

    EXPECT_EQ(sink.messages, (Messages{error(paNotInitialized)}));
    EXPECT_FALSE(control.audioError());
}

// Checks the arguments the fake recorded for open. At 44100 frames per second a buffer of 256
// frames lasts about 5.8 ms, and the suggested latency has to be the one in the device's own
// entry.
TEST_F(AudioStreamControlTest, OpensStereoFloatOutputThatRendersTheBlock) {
    control.start(speakers, params, voice);

    ASSERT_EQ(backend.opens.size(), 1u);
    const FakeAudioBackend::OpenCall& open = backend.opens[0];
    EXPECT_EQ(open.output.device, speakers);
    EXPECT_EQ(open.output.channelCount, 2);
    EXPECT_EQ(open.output.sampleFormat, paFloat32);
    EXPECT_EQ(open.output.hostApiSpecificStreamInfo, nullptr);
    EXPECT_EQ(open.output.suggestedLatency, speakersHighLatency);
    EXPECT_EQ(open.sampleRate, 44100.0);
    EXPECT_EQ(open.framesPerBuffer, 256u);
    EXPECT_EQ(open.flags, paNoFlag);
    // RenderAudio on the block, counting its runs for the watchdog.
    EXPECT_EQ(open.callback, &renderAndCount);
    ASSERT_NE(open.userData, nullptr);
    // Comparing addresses shows that the callback works on the caller's block itself, not on a
    // copy; the cast holds only while the control passes a CallbackState as user data.
    EXPECT_EQ(static_cast<const CallbackState*>(open.userData)->params, &params);
    EXPECT_EQ(FakeAudioBackend::handleName(control.stream()), "#1");
}

// Device 1 has a latency of 0.0853 against 0.1 for the speakers, so the second open shows that
// nothing is carried over from the first device. Handle "#2" shows that a new stream is opened
// rather than the old one started again.
TEST_F(AudioStreamControlTest, StopAndStartAgainPlaysOnTheNewDevice) {
    control.start(speakers, params, voice);
    control.stop();
    control.start(1, params, voice);

    ASSERT_EQ(backend.opens.size(), 2u);
    EXPECT_EQ(backend.opens[1].output.device, 1);
    EXPECT_EQ(backend.opens[1].output.suggestedLatency, 0.0853);
    EXPECT_EQ(FakeAudioBackend::handleName(control.stream()), "#2");
    EXPECT_TRUE(control.audioRunning());
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace
