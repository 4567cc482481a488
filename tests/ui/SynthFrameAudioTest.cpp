#include "audio/CallbackState.h"
#include "audio/RenderAudio.h"
#include "tests/ui/ButtonClick.h"
#include "tests/ui/FrameTest.h"
#include "tests/ui/MessageBoxRecorder.h"

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Messages = std::vector<std::pair<std::string, std::string>>;

TEST_F(FrameTest, StartPlaysTheDeviceOfTheSelectedRowWithTheFramesBlock) {
    makeFrame();
    backend.calls.clear();

    // Row 1 shows the fourth device: rows are not identifiers.
    frame->outputDeviceList()->SetSelection(1);
    click(frame->startAudioButton());

    EXPECT_EQ(backend.calls, (Calls{"deviceInfo 3", "open", "start #1"}));
    ASSERT_EQ(backend.opens.size(), 1u);
    EXPECT_EQ(backend.opens[0].output.device, 3);
    EXPECT_EQ(backend.opens[0].callback, &renderAndCount);
    ASSERT_NE(backend.opens[0].userData, nullptr);
    EXPECT_EQ(static_cast<const CallbackState*>(backend.opens[0].userData)->params,
              &frame->parameters());
    EXPECT_TRUE(frame->audioControl().audioRunning());
    EXPECT_TRUE(sink.messages.empty());

    // Stop, choose the other row, start again: the new stream plays there.
    click(frame->stopAudioButton());
    frame->outputDeviceList()->SetSelection(0);
    click(frame->startAudioButton());
    ASSERT_EQ(backend.opens.size(), 2u);
    EXPECT_EQ(backend.opens[1].output.device, 1);
    EXPECT_TRUE(frame->audioControl().audioRunning());
}

TEST_F(FrameTest, StartWithNoRowSelectedIsRefusedUntilARowIsChosen) {
    makeFrame();
    backend.calls.clear();

    click(frame->startAudioButton());

    EXPECT_EQ(backend.calls, Calls{"open"});
    EXPECT_EQ(backend.opens.at(0).output.device, paNoDevice);
    EXPECT_EQ(sink.messages,
              (Messages{{FakeAudioBackend::textFor(paInvalidDevice), "PortAudio Error"}}));
    EXPECT_TRUE(frame->audioControl().audioError());
    EXPECT_FALSE(frame->audioControl().audioRunning());

    frame->outputDeviceList()->SetSelection(0);
    click(frame->startAudioButton());
    EXPECT_FALSE(frame->audioControl().audioError());
    EXPECT_TRUE(frame->audioControl().audioRunning());
    EXPECT_EQ(sink.messages.size(), 1u);
}

TEST_F(FrameTest, MisusedButtonsAnswerWithTheirMessagesAndChangeNothing) {
    makeFrame();
    frame->outputDeviceList()->SetSelection(1);

    click(frame->stopAudioButton());
    click(frame->startAudioButton());
    click(frame->startAudioButton());

    EXPECT_EQ(sink.messages, (Messages{{"Audio is already stopped, you heathen philistine!",
                                        "Brenlow's Real Time Synth"},
                                       {"Audio is already running, you incorrigible nincompoop!",
                                        "Brenlow's Real Time Synth"}}));
    EXPECT_EQ(backend.opens.size(), 1u);
    EXPECT_TRUE(frame->audioControl().audioRunning());
}

// A device that plays only at 48000 Hz (a JACK server) plays there with a voice built for
// 48000 Hz, and its row says so while it plays; a device that takes 44100 Hz gets the voice at
// 44100 Hz back. The row's name stays what a restart and --device go by. Guards against a
// stream at one rate rendering objects built for another, and against a row left saying a
// rate after the stream ended.
TEST_F(FrameTest, ThePlayingRowSaysItsRateAndTheVoiceIsBuiltForIt) {
    backend.devices[3]->defaultSampleRate = 48000.0;
    backend.onlyRate[3] = 48000.0;
    makeFrame();
    wxListBox* list = frame->outputDeviceList();

    // A refused start names no rate.
    list->SetSelection(1);
    backend.fail("start", paUnanticipatedHostError);
    click(frame->startAudioButton());
    EXPECT_EQ(list->GetString(1), "Speakers");
    backend.fail("start", paNoError);
    sink.messages.clear();

    click(frame->startAudioButton());
    ASSERT_TRUE(frame->audioControl().audioRunning());
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(list->GetString(1), "Speakers (playing at 48000 Hz)");
    EXPECT_EQ(list->GetString(0), "pulse");
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_EQ(frame->selectedDeviceName(), "Speakers");
    EXPECT_EQ(frame->signalObjects().rate(), 48000.0f);
    EXPECT_EQ(frame->signalObjects().osc(0)->rate(), 48000.0f);
    EXPECT_EQ(frame->parameters().osc[0], frame->signalObjects().osc(0));

    // Start while playing changes nothing, the row included.
    click(frame->startAudioButton());
    EXPECT_EQ(list->GetString(1), "Speakers (playing at 48000 Hz)");

    click(frame->stopAudioButton());
    EXPECT_EQ(list->GetString(1), "Speakers");

    list->SetSelection(0);
    click(frame->startAudioButton());
    EXPECT_EQ(list->GetString(0), "pulse (playing at 44100 Hz)");
    EXPECT_EQ(list->GetString(1), "Speakers");
    EXPECT_EQ(frame->selectedDeviceName(), "pulse");
    EXPECT_EQ(frame->signalObjects().rate(), 44100.0f);
    click(frame->stopAudioButton());
    EXPECT_EQ(list->GetString(0), "pulse");
    EXPECT_EQ(frame->audioControl().streamRate(), 44100.0);
}

// Records, at each named library call, whether the frame's signal objects still exist.
void watchSignalObjects(FakeAudioBackend& backend, const SignalObjects& objects,
                        std::vector<std::string>& seen) {
    backend.onCall = [&objects, &seen](const std::string& call) {
        seen.push_back(call + (objects.osc(0) != nullptr && objects.envelope() != nullptr
                                   ? " with objects"
                                   : " without objects"));
    };
}

TEST_F(FrameTest, ClosingWhileRunningStopsClosesAndTerminatesBeforeTheObjectsGo) {
    makeFrame();
    frame->outputDeviceList()->SetSelection(1);
    click(frame->startAudioButton());
    std::vector<std::string> seen;
    watchSignalObjects(backend, frame->signalObjects(), seen);

    destroyFrame();

    EXPECT_EQ(seen,
              (Calls{"abort #1 with objects", "close #1 with objects", "terminate with objects"}));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(FrameTest, ClosingAfterAFailedStartStillTerminates) {
    makeFrame();
    frame->outputDeviceList()->SetSelection(1);
    backend.fail("start", paUnanticipatedHostError);
    click(frame->startAudioButton());
    ASSERT_TRUE(frame->audioControl().audioError());
    std::vector<std::string> seen;
    watchSignalObjects(backend, frame->signalObjects(), seen);

    destroyFrame();

    // The stream that failed to start was closed at once, so only the library is left.
    EXPECT_EQ(seen, Calls{"terminate with objects"});
    EXPECT_EQ(backend.calls,
              (Calls{"initialise", "deviceCount", "deviceInfo 0", "deviceInfo 1", "deviceInfo 2",
                     "deviceInfo 3", "deviceInfo 3", "open", "start #1", "close #1", "terminate"}));
}

TEST_F(FrameTest, ClosingAfterAFailedOpenStillTerminates) {
    makeFrame();
    backend.calls.clear();
    click(frame->startAudioButton()); // no row: the open is refused
    ASSERT_TRUE(frame->audioControl().audioError());

    destroyFrame();

    EXPECT_EQ(backend.calls, (Calls{"open", "terminate"}));
}

TEST_F(FrameTest, WithoutASinkMessagesAreModalBoxesOverTheWindow) {
    MessageBoxRecorder dialogs;
    frame = new SynthFrame("Brenlow's Realtime Synth", 100, 100, 600, 450, &backend);
    // wx gives a box no parent while the window is hidden, as during construction.
    frame->Show();

    click(frame->stopAudioButton());
    backend.fail("open", paDeviceUnavailable);
    click(frame->startAudioButton());

    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].message, "Audio is already stopped, you heathen philistine!");
    EXPECT_EQ(dialogs.shown[0].caption, "Brenlow's Real Time Synth");
    EXPECT_EQ(dialogs.shown[1].message, FakeAudioBackend::textFor(paDeviceUnavailable));
    EXPECT_EQ(dialogs.shown[1].caption, "PortAudio Error");
    for (const MessageBoxRecorder::Shown& box : dialogs.shown) {
        EXPECT_EQ(box.style, wxOK | wxCENTRE);
        EXPECT_EQ(box.parent, frame);
    }
}

} // namespace
