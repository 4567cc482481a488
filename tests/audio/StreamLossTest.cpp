#include "AudioStreamControl.h"
#include "FakeAudioBackend.h"
#include "RecordingMessageSink.h"
#include "SignalObjects.h"
#include "StreamHeartbeat.h"
#include "StreamWatchdog.h"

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

// One look of the watchdog: the count it sees, how long after the watch began, what it finds.
struct Look {
    std::uint32_t runs;
    std::chrono::milliseconds after;
    Verdict verdict;
};

struct WatchCase {
    const char* name;
    std::uint32_t startRuns;
    std::vector<Look> looks;
};

class StreamWatchdogDecisions : public testing::TestWithParam<WatchCase> {};

TEST_P(StreamWatchdogDecisions, FindsAStreamLostOnlyAfterTheSilenceLimitWithoutACallback) {
    const WatchCase& watchCase = GetParam();
    const Clock::time_point begin{};
    StreamWatchdog watchdog;
    watchdog.watch(watchCase.startRuns, begin);
    for (std::size_t i = 0; i < watchCase.looks.size(); ++i) {
        const Look& look = watchCase.looks[i];
        EXPECT_EQ(watchdog.check(look.runs, begin + look.after), look.verdict)
            << watchCase.name << ", look " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StreamWatchdogDecisions,
    testing::Values(
        WatchCase{"CountMovesEveryCheck",
                  0,
                  {{3, 250ms, Verdict::playing},
                   {7, 500ms, Verdict::playing},
                   {12, 2000ms, Verdict::playing},
                   {15, 4000ms, Verdict::playing}}},
        // A stream whose first callback is late is still given the whole limit (800 ms).
        WatchCase{"NoCallbackYetWithinTheLimit", 5, {{5, 799ms, Verdict::playing}}},
        WatchCase{"NoCallbackAtAll", 5, {{5, 500ms, Verdict::playing}, {5, 800ms, Verdict::lost}}},
        // The limit counts from the last change, not from the start.
        WatchCase{"StopsAfterPlaying",
                  0,
                  {{9, 900ms, Verdict::playing},
                   {9, 1600ms, Verdict::playing},
                   {9, 1700ms, Verdict::lost}}},
        // Said once: afterwards nothing is watched.
        WatchCase{
            "LostOnce",
            1,
            {{1, 1500ms, Verdict::lost}, {1, 3000ms, Verdict::idle}, {2, 3500ms, Verdict::idle}}},
        WatchCase{"CountWrapsAround",
                  0xFFFFFFFEu,
                  {{0xFFFFFFFFu, 600ms, Verdict::playing},
                   {1, 1200ms, Verdict::playing},
                   {1, 2200ms, Verdict::lost}}}),
    [](const testing::TestParamInfo<WatchCase>& info) { return info.param.name; });

TEST(StreamWatchdog, WatchesNothingBeforeAStartAndAfterARelease) {
    StreamWatchdog watchdog;
    EXPECT_EQ(watchdog.check(0, Clock::time_point{} + 5s), Verdict::idle);
    watchdog.watch(0, Clock::time_point{});
    watchdog.release();
    EXPECT_EQ(watchdog.check(0, Clock::time_point{} + 5s), Verdict::idle);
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
    int runCallback() {
        const FakeAudioBackend::OpenCall& open = backend.opens.back();
        return open.callback(nullptr, buffer.data(), framesPerRun, nullptr, 0, open.userData);
    }

    static constexpr unsigned long framesPerRun = 256;
    // Far shorter than the program's bound, so that the hung cases stay quick.
    static constexpr std::chrono::milliseconds bound{100};

    // Declared first: the hung calls' threads must have left before the rest goes.
    FakeAudioBackend backend;
    RecordingMessageSink sink;
    SynthParams params;
    SignalObjects signals;
    AudioStreamControl control{backend, sink, bound};
    std::array<float, 2 * framesPerRun> buffer{};
    int lossReports = 0;
};

TEST_F(StreamLossTest, ACallbackThatKeepsRunningKeepsTheStreamPlaying) {
    control.start(0, params);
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
    control.start(0, params);
    runCallback();
    const Clock::time_point start = Clock::now();

    EXPECT_TRUE(control.checkStream(start + 500ms));
    EXPECT_FALSE(control.checkStream(start + 1500ms));
    EXPECT_EQ(lossReports, 1);
    EXPECT_FALSE(control.checkStream(start + 3000ms));
    EXPECT_EQ(lossReports, 1) << "the loss is told once";
    EXPECT_TRUE(control.streamLost());
    EXPECT_TRUE(control.audioRunning()) << "until the user stops it";
    // Start meanwhile repeats that sound needs a restart, not that audio runs.
    control.start(0, params);
    EXPECT_EQ(lossReports, 2);
    EXPECT_TRUE(sink.messages.empty());

    // Stop ends the stream at once without a call; Start only repeats that sound needs a
    // restart; the shutdown calls nothing.
    control.stop();
    EXPECT_FALSE(control.audioRunning());
    control.start(0, params);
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
        AudioStreamControl hanging{hangingBackend, messages, bound};
        int reports = 0;
        hanging.onStreamLost([&reports] { ++reports; });
        hanging.initialise();
        hangingBackend.calls.clear();
        hangingBackend.hang(hungCall);
        hanging.start(0, params);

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

// A sink whose box stays open longer than the bound, as a user reading it does.
class SlowMessageSink final : public MessageSink {
  public:
    int shown = 0;
    void showMessage(const std::string&, const std::string&) override {
        ++shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
};

// Regression: the box of a failed abort was shown before the close, whose bound then ran out
// while the user read it, so a healthy stream was given up.
TEST_F(StreamLossTest, TheTimeABoxIsOpenDoesNotCountAgainstTheClose) {
    FakeAudioBackend failingBackend;
    failingBackend.devices = backend.devices;
    SlowMessageSink slow;
    AudioStreamControl failing{failingBackend, slow, bound};
    int reports = 0;
    failing.onStreamLost([&reports] { ++reports; });
    failing.initialise();
    failing.start(0, params);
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
        AudioStreamControl hanging{hangingBackend, messages, bound};
        int reports = 0;
        hanging.onStreamLost([&reports] { ++reports; });
        hanging.initialise();
        hanging.start(0, params);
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
    control.start(0, params);
    runCallback();
    const Clock::time_point start = Clock::now();
    control.checkStream(start + 1s);
    control.checkStream(start + 3s);
    ASSERT_TRUE(control.streamLost());
    // The window's objects may be gone by the time such a callback comes.
    signals.destroy();
    buffer.fill(1.0f);

    EXPECT_EQ(runCallback(), paAbort);

    for (float sample : buffer)
        ASSERT_EQ(sample, 0.0f);
}

TEST_F(StreamLossTest, TheCallbackRendersTheBlockAndCountsItsRuns) {
    control.start(0, params);
    const auto* heartbeat = static_cast<const StreamHeartbeat*>(backend.opens.back().userData);
    params.oscAmp[0].store(1.0f);
    params.oscFreq[0].store(440.0f);
    const std::uint32_t before = heartbeat->runs.load();

    runCallback();
    runCallback();

    EXPECT_EQ(heartbeat->runs.load(), before + 2);
    bool sounds = false;
    for (float sample : buffer)
        sounds = sounds || sample != 0.0f;
    EXPECT_TRUE(sounds);
}

} // namespace
