#include "audio/AudioStreamControl.h"
#include "tests/support/FakeAudioBackend.h"
#include "tests/support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Messages = std::vector<std::pair<std::string, std::string>>;
using Cause = AudioStreamControl::LossCause;

// Device 0 goes through ALSA, device 1 through PortAudio's own JACK client, as "system" does.
constexpr PaDeviceIndex alsaDevice = 0;
constexpr PaDeviceIndex jackDevice = 1;

AudioDeviceInfo device(const char* name, PaHostApiTypeId type, const char* system) {
    AudioDeviceInfo info{name, 0, 2, 0.1, 48000.0};
    info.hostApiType = type;
    info.hostApiName = system;
    return info;
}

class JackSessionTest : public testing::Test {
  protected:
    void SetUp() override {
        backend.devices = {device("jack", paALSA, "ALSA"),
                           device("system", paJACK, "JACK Audio Connection Kit")};
        ASSERT_TRUE(control.initialise());
        backend.calls.clear();
    }
    // The loss handler counts, and keeps what it was told.
    void listen() {
        control.onStreamLost([this] {
            told.push_back(control.lossCause());
            refusals.push_back(control.refusal());
        });
    }

    FakeAudioBackend backend;
    RecordingMessageSink sink;
    SynthParams params;
    SignalObjects voice;
    AudioStreamControl control{backend, sink, std::chrono::milliseconds(200)};
    std::vector<Cause> told;
    std::vector<std::string> refusals;
};

// Guards against the crash in libjack: the library's JACK client belongs to a server that has
// gone, and an open on it (jack_port_register) ends the process. No call may reach the library
// for a JACK device then; ALSA's devices (the JACK plugin makes a client of its own) still open.
struct GoneCase {
    const char* name;
    PaDeviceIndex device;
    bool withHandler;
    Calls calls;
    std::vector<Cause> told;
    Messages messages;
};

void PrintTo(const GoneCase& gone, std::ostream* os) {
    *os << gone.name;
}

class JackServerGone : public JackSessionTest, public testing::WithParamInterface<GoneCase> {};

TEST_P(JackServerGone, NoJackDeviceIsOpenedOnTheOldSession) {
    const GoneCase& expected = GetParam();
    if (expected.withHandler) listen();
    backend.jackGone = true;

    control.start(expected.device, params, voice);

    EXPECT_EQ(backend.calls, expected.calls);
    EXPECT_EQ(told, expected.told);
    EXPECT_EQ(sink.messages, expected.messages);
    EXPECT_EQ(control.audioRunning(), expected.calls.size() > 2);
    EXPECT_EQ(control.audioError(), expected.calls.size() <= 2);
    EXPECT_FALSE(control.streamLost());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JackServerGone,
    testing::Values(
        GoneCase{"JackDeviceOffersTheRestart", jackDevice, true, {"deviceInfo 1"},
                 {Cause::JackServerGone}, {}},
        GoneCase{"JackDeviceWithoutHandlerSaysWhy",
                 jackDevice,
                 false,
                 {"deviceInfo 1"},
                 {},
                 {{AudioStreamControl::jackServerGoneText, "PortAudio Error"}}},
        GoneCase{"AlsaDevicePlays", alsaDevice, true, {"deviceInfo 0", "open", "start #1"}, {},
                 {}}),
    [](const testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

// Guards against a box that says only "Insufficient memory" (a JACK server restarted under
// pw-jack, unnoticed) with no way forward: the library's words stay, a line says what happened,
// and the restart is offered. Another device's refusal is the plain box as before.
TEST_F(JackSessionTest, AJackDeviceThatRefusesOffersTheRestartWithTheLibrarysWords) {
    listen();
    backend.fail("open", paInsufficientMemory);

    control.start(jackDevice, params, voice);
    EXPECT_EQ(told, (std::vector<Cause>{Cause::JackRefused}));
    EXPECT_EQ(refusals, (std::vector<std::string>{FakeAudioBackend::textFor(paInsufficientMemory)}));
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(control.audioError());

    control.start(alsaDevice, params, voice);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(sink.messages,
              (Messages{{FakeAudioBackend::textFor(paInsufficientMemory), "PortAudio Error"}}));
}

TEST_F(JackSessionTest, WithoutAHandlerARefusalAddsTheLineToTheLibrarysWords) {
    backend.fail("open", paInsufficientMemory);
    control.start(jackDevice, params, voice);
    EXPECT_EQ(sink.messages, (Messages{{FakeAudioBackend::textFor(paInsufficientMemory) + "\n\n" +
                                            AudioStreamControl::jackRefusedLine,
                                        "PortAudio Error"}}));
}

// Guards against a device list frozen at start: a refresh ends the session and begins a new
// one, whose devices are then listed.
TEST_F(JackSessionTest, ARefreshBeginsANewSessionThatListsTheDevicesThereAreNow) {
    backend.devices.push_back(device("pulse", paALSA, "ALSA"));

    EXPECT_TRUE(control.refresh());

    EXPECT_EQ(backend.calls, (Calls{"terminate", "initialise"}));
    EXPECT_EQ(control.outputDevices().size(), 3u);
    control.start(jackDevice, params, voice);
    EXPECT_TRUE(control.audioRunning());
}

// Guards against a refresh that interrupts what plays, and against ending a session whose
// JACK server has gone (the library's terminate crashes then): the restart is offered instead.
TEST_F(JackSessionTest, ARefreshNeverEndsAPlayingStreamNorASessionWhoseServerWent) {
    listen();
    control.start(alsaDevice, params, voice);
    backend.calls.clear();
    EXPECT_FALSE(control.refresh());
    EXPECT_TRUE(backend.calls.empty());
    EXPECT_TRUE(control.audioRunning());
    control.stop();

    backend.jackGone = true;
    backend.calls.clear();
    EXPECT_FALSE(control.refresh());
    EXPECT_TRUE(backend.calls.empty());
    EXPECT_EQ(told, (std::vector<Cause>{Cause::JackServerGone}));
    EXPECT_FALSE(control.streamLost());
}

// Guards against a window that waits for ever on a terminate that never returns (a sound
// server that went without a word): the library is given up and the restart offered.
TEST_F(JackSessionTest, ARefreshWhoseTerminateHangsGivesTheLibraryUp) {
    listen();
    backend.hang("terminate");

    EXPECT_FALSE(control.refresh());

    EXPECT_TRUE(control.streamLost());
    EXPECT_EQ(told, (std::vector<Cause>{Cause::JackServerGone}));
    control.start(alsaDevice, params, voice);
    EXPECT_EQ(backend.recordedCalls(), (Calls{"terminate"}));
}

} // namespace
