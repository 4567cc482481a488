#include "audio/AudioStreamControl.h"
#include "audio/CallbackState.h"
#include "audio/StreamWatchdog.h"
#include "engine/SignalObjects.h"
#include "tests/support/FakeAudioBackend.h"
#include "tests/support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;
using Clock = StreamWatchdog::Clock;
using Verdict = StreamWatchdog::Verdict;

// One look of the watchdog: the count it sees, whether the library calls the stream active, the
// process's processor time, how long after the watch began, what it finds.
struct Look {
    std::uint32_t runs;
    bool active;
    std::chrono::milliseconds cpu;
    std::chrono::milliseconds after;
    Verdict verdict;
};

struct WatchCase {
    const char* name;
    std::uint32_t startRuns;
    std::vector<Look> looks;
};

class StreamWatchdogDecisions : public testing::TestWithParam<WatchCase> {};

TEST_P(StreamWatchdogDecisions, FindsAStreamLostOnlyWhenTheLibraryDropsSpinsOrBlocksIt) {
    const WatchCase& watchCase = GetParam();
    const Clock::time_point begin{};
    StreamWatchdog watchdog;
    watchdog.watch({watchCase.startRuns, true, StreamWatchdog::CpuTime(0)}, begin);
    for (std::size_t i = 0; i < watchCase.looks.size(); ++i) {
        const Look& look = watchCase.looks[i];
        EXPECT_EQ(watchdog.check({look.runs, look.active, look.cpu}, begin + look.after),
                  look.verdict)
            << watchCase.name << ", look " << i;
    }
}

constexpr bool active = true;
constexpr bool inactive = false;

INSTANTIATE_TEST_SUITE_P(
    Table, StreamWatchdogDecisions,
    testing::Values(
        WatchCase{"CountMovesEveryCheck",
                  0,
                  {{3, active, 10ms, 250ms, Verdict::playing},
                   {7, active, 20ms, 500ms, Verdict::playing},
                   {12, active, 2000ms, 2000ms, Verdict::playing},
                   {15, active, 4000ms, 6000ms, Verdict::playing}}},
        // ALSA's pulse device holds a healthy callback back for up to two seconds.
        WatchCase{"QuietOnAnIdleProcessForTwoSeconds",
                  8,
                  {{8, active, 5ms, 900ms, Verdict::playing},
                   {8, active, 20ms, 2000ms, Verdict::playing},
                   {9, active, 21ms, 2100ms, Verdict::playing}}},
        // PortAudio's ALSA code on a vanished PipeWire: no callback, a core busy.
        WatchCase{"QuietWhileSpinning",
                  5,
                  {{5, active, 350ms, 500ms, Verdict::playing},
                   {5, active, 700ms, 799ms, Verdict::playing},
                   {5, active, 790ms, 800ms, Verdict::lost}}},
        WatchCase{"QuietWithHalfACoreBusy", 5, {{5, active, 400ms, 800ms, Verdict::lost}}},
        WatchCase{
            "QuietWithLessThanHalfACoreBusy", 5, {{5, active, 399ms, 800ms, Verdict::playing}}},
        // The spin is measured from the last callback, not from the start.
        WatchCase{"SpinAfterPlaying",
                  0,
                  {{9, active, 100ms, 900ms, Verdict::playing},
                   {9, active, 800ms, 1600ms, Verdict::playing},
                   {9, active, 900ms, 1700ms, Verdict::lost}}},
        // JACK or PulseAudio gone: the library itself says the stream is no longer active.
        WatchCase{"TheLibraryDropsTheStream", 5, {{5, inactive, 0ms, 100ms, Verdict::lost}}},
        WatchCase{"DroppedWhileTheCountStillMoved", 5, {{6, inactive, 0ms, 100ms, Verdict::lost}}},
        // A library that blocks for good, idle.
        WatchCase{"BlockedIdle",
                  1,
                  {{1, active, 10ms, 3999ms, Verdict::playing},
                   {1, active, 10ms, 4000ms, Verdict::lost}}},
        // Said once: afterwards nothing is watched.
        WatchCase{"LostOnce",
                  1,
                  {{1, inactive, 0ms, 100ms, Verdict::lost},
                   {1, inactive, 0ms, 200ms, Verdict::idle},
                   {2, active, 0ms, 300ms, Verdict::idle}}},
        WatchCase{"CountWrapsAround",
                  0xFFFFFFFEu,
                  {{0xFFFFFFFFu, active, 0ms, 600ms, Verdict::playing},
                   {1, active, 0ms, 1200ms, Verdict::playing},
                   {1, active, 0ms, 4000ms, Verdict::playing},
                   {1, active, 0ms, 5200ms, Verdict::lost}}}),
    [](const testing::TestParamInfo<WatchCase>& info) { return info.param.name; });

TEST(StreamWatchdog, WatchesNothingBeforeAStartAndAfterARelease) {
    StreamWatchdog watchdog;
    const StreamWatchdog::Reading dropped{0, false, StreamWatchdog::CpuTime(0)};
    EXPECT_EQ(watchdog.check(dropped, Clock::time_point{} + 5s), Verdict::idle);
    watchdog.watch({0, true, StreamWatchdog::CpuTime(0)}, Clock::time_point{});
    watchdog.release();
    EXPECT_EQ(watchdog.check(dropped, Clock::time_point{} + 5s), Verdict::idle);
}

// Device 0 plays; the callback runs on the objects of a real voice.
class StreamLossTest : public testing::Test {
  protected:
    StreamLossTest() {
        backend.devices = {AudioDeviceInfo{"Speakers", 0, 2, 0.1}};
        signals.create(params);
        control.onStreamLost([this] { ++lossReports; });
        control.initialise();
        backend.calls.clear();
    }

    // One callback run, as the library's thread makes it; returns what the callback returned.
    int runCallback(PaStreamCallbackFlags flags = 0) {
        const FakeAudioBackend::OpenCall& open = backend.opens.back();
        return open.callback(nullptr, buffer.data(), framesPerRun, nullptr, flags, open.userData);
    }

    static constexpr unsigned long framesPerRun = 256;
    // For the calls made to hang, which take it whole: far shorter than the program's bound, so
    // that those cases stay quick. Where no call hangs, the program's own bound applies, which a
    // slow machine's real calls stay well within.
    static constexpr std::chrono::milliseconds hangBound{100};

    // Declared first: the hung calls' threads must have left before the rest goes.
    FakeAudioBackend backend;
    RecordingMessageSink sink;
    SynthParams params;
    SignalObjects signals;
    // The process's processor time as the control sees it.
    StreamWatchdog::CpuTime cpu{0};
    AudioStreamControl control{backend, sink, AudioStreamControl::defaultCallBound,
                               [this] { return cpu; }};
    std::array<float, 2 * framesPerRun> buffer{};
    int lossReports = 0;
};

TEST_F(StreamLossTest, ACallbackThatKeepsRunningKeepsTheStreamPlaying) {
    control.start(0, params, signals);
    const Clock::time_point start = Clock::now();
    for (int second = 1; second <= 5; ++second) {
        EXPECT_EQ(runCallback(), paContinue);
        EXPECT_TRUE(control.checkStream(start + std::chrono::seconds(second)));
    }
    EXPECT_EQ(lossReports, 0);
    control.stop();
    EXPECT_EQ(backend.calls, (Calls{"deviceInfo 0", "open", "start #1", "abort #1", "close #1"}));
    EXPECT_FALSE(control.streamLost());
}

// The ALSA and JACK faults: the callback stops, and an abort would never return.
TEST_F(StreamLossTest, ASilentStreamIsGivenUpOnceAndNeverCalledAgain) {
    backend.hang("abort");
    backend.hang("close");
    backend.hang("terminate");
    control.start(0, params, signals);
    runCallback();
    const Clock::time_point start = Clock::now();

    // A core busy without a callback: the library spins.
    cpu = 500ms;
    EXPECT_TRUE(control.checkStream(start + 500ms));
    cpu = 1500ms;
    EXPECT_FALSE(control.checkStream(start + 1500ms));
    EXPECT_EQ(lossReports, 1);
    EXPECT_FALSE(control.checkStream(start + 3000ms));
    EXPECT_EQ(lossReports, 1) << "the loss is told once";
    EXPECT_TRUE(control.streamLost());
    EXPECT_TRUE(control.audioRunning()) << "until the user stops it";
    // Start meanwhile repeats that sound needs a restart, not that audio runs.
    control.start(0, params, signals);
    EXPECT_EQ(lossReports, 2);
    EXPECT_TRUE(sink.messages.empty());

    // Stop ends the stream at once without a call; Start only repeats that sound needs a
    // restart; the shutdown calls nothing.
    control.stop();
    EXPECT_FALSE(control.audioRunning());
    control.start(0, params, signals);
    EXPECT_EQ(lossReports, 3);
    EXPECT_FALSE(control.audioRunning());
    control.shutdown();

    EXPECT_EQ(backend.recordedCalls(), (Calls{"deviceInfo 0", "open", "start #1"}));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(StreamLossTest, AStopThatNeverReturnsIsBoundedAndLosesTheStream) {
    const Calls started{"deviceInfo 0", "open", "start #1"};
    for (const char* hungCall : {"abort", "close"}) {
        SCOPED_TRACE(hungCall);
        FakeAudioBackend hangingBackend;
        hangingBackend.devices = backend.devices;
        RecordingMessageSink messages;
        AudioStreamControl hanging{hangingBackend, messages, hangBound};
        int reports = 0;
        hanging.onStreamLost([&reports] { ++reports; });
        hanging.initialise();
        hangingBackend.calls.clear();
        hangingBackend.hang(hungCall);
        hanging.start(0, params, signals);

        hanging.stop();

        EXPECT_EQ(reports, 1);
        EXPECT_TRUE(hanging.streamLost());
        EXPECT_FALSE(hanging.audioRunning());
        Calls expected = started;
        expected.push_back("abort #1");
        if (std::string(hungCall) == "close") expected.push_back("close #1");
        EXPECT_EQ(hangingBackend.recordedCalls(), expected);
        hanging.shutdown();
        EXPECT_EQ(hangingBackend.recordedCalls(), expected) << "no terminate after a lost stream";
        EXPECT_TRUE(messages.messages.empty());
    }
}

// A sink whose box stays open longer than the program's bound, as a user reading it does.
class SlowMessageSink final : public MessageSink {
  public:
    int shown = 0;
    void showMessage(const std::string&, const std::string&) override {
        ++shown;
        std::this_thread::sleep_for(AudioStreamControl::defaultCallBound + 300ms);
    }
};

// Regression: the box of a failed abort was shown before the close, whose bound then ran out
// while the user read it, so a healthy stream was given up.
TEST_F(StreamLossTest, TheTimeABoxIsOpenDoesNotCountAgainstTheClose) {
    FakeAudioBackend failingBackend;
    failingBackend.devices = backend.devices;
    SlowMessageSink slow;
    AudioStreamControl failing{failingBackend, slow};
    int reports = 0;
    failing.onStreamLost([&reports] { ++reports; });
    failing.initialise();
    failing.start(0, params, signals);
    failingBackend.fail("abort", paUnanticipatedHostError);
    failingBackend.calls.clear();

    failing.stop();

    EXPECT_EQ(failingBackend.calls, (Calls{"abort #1", "close #1"}));
    EXPECT_EQ(slow.shown, 1);
    EXPECT_FALSE(failing.streamLost());
    EXPECT_EQ(reports, 0);
}

TEST_F(StreamLossTest, AShutdownThatNeverReturnsIsBoundedAndTellsNobody) {
    for (const char* hungCall : {"abort", "terminate"}) {
        SCOPED_TRACE(hungCall);
        FakeAudioBackend hangingBackend;
        hangingBackend.devices = backend.devices;
        RecordingMessageSink messages;
        AudioStreamControl hanging{hangingBackend, messages, hangBound};
        int reports = 0;
        hanging.onStreamLost([&reports] { ++reports; });
        hanging.initialise();
        hanging.start(0, params, signals);
        hangingBackend.hang(hungCall);

        hanging.shutdown();

        const Calls calls = hangingBackend.recordedCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), std::string(hungCall) == "abort" ? "abort #1" : "terminate");
        EXPECT_EQ(reports, 0) << "the window is going; no box";
        EXPECT_TRUE(messages.messages.empty());
    }
}

TEST_F(StreamLossTest, ALateCallbackOfAGivenUpStreamWritesSilenceAndLeavesTheBlockAlone) {
    control.start(0, params, signals);
    runCallback();
    const Clock::time_point start = Clock::now();
    control.checkStream(start + 1s);
    backend.active = false;
    control.checkStream(start + 2s);
    ASSERT_TRUE(control.streamLost());
    // The window's objects may be gone by the time such a callback comes.
    signals.destroy(params);
    buffer.fill(1.0f);

    EXPECT_EQ(runCallback(), paAbort);

    for (float sample : buffer)
        ASSERT_EQ(sample, 0.0f);
}

TEST_F(StreamLossTest, TheCallbackRendersTheBlockAndCountsItsRuns) {
    control.start(0, params, signals);
    const auto* state = static_cast<const CallbackState*>(backend.opens.back().userData);
    params.oscAmp[0].store(1.0f);
    params.oscFreq[0].store(440.0f);
    const std::uint32_t before = state->runs.load();

    runCallback();
    runCallback();

    EXPECT_EQ(state->runs.load(), before + 2);
    bool sounds = false;
    for (float sample : buffer)
        sounds = sounds || sample != 0.0f;
    EXPECT_TRUE(sounds);
}

// A stream that renders more or fewer frames than it is asked for, or whose library filled gaps
// it was late for, shows in what it reports when it ends; a new stream counts from zero.
TEST_F(StreamLossTest, AnEndedStreamReportsItsFramesAndUnderflows) {
    std::vector<StreamTally> ended;
    control.onStreamEnded([&ended](const StreamTally& tally) { ended.push_back(tally); });
    control.start(0, params, signals);
    runCallback();
    runCallback(paOutputUnderflow);
    runCallback(paPrimingOutput);
    control.stop();
    control.start(0, params, signals);
    runCallback();
    control.stop();

    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].frames, 3 * framesPerRun);
    EXPECT_EQ(ended[0].underflows, 1u);
    EXPECT_EQ(ended[1].frames, framesPerRun);
    EXPECT_EQ(ended[1].underflows, 0u);
}

} // namespace
