#include "tests/ui/ButtonClick.h"
#include "tests/ui/FrameTest.h"
#include "tests/ui/MessageBoxRecorder.h"
#include "ui/StreamLossMonitor.h"

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The JACK fault: the server is gone and the stream's abort never returns.
TEST_F(FrameTest, AStopThatNeverReturnsEndsInOneBoxAndTheWindowStaysUsable) {
    MessageBoxRecorder boxes(wxID_NO); // "Not Now"
    makeFrame();
    frame->outputDeviceList()->SetSelection(1);
    click(frame->startAudioButton());
    backend.hang("abort");

    click(frame->stopAudioButton());

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "PortAudio Error");
    EXPECT_EQ(boxes.shown[0].message, StreamLossMonitor::lossText);
    EXPECT_TRUE(boxes.shown[0].style & wxYES_NO);
    EXPECT_FALSE(frame->audioControl().audioRunning());
    EXPECT_TRUE(frame->audioControl().streamLost());
    EXPECT_TRUE(sink.messages.empty());

    // The sliders still work; Start says again that sound needs a restart and calls nothing.
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, frame->sliderAt(0)->GetId(), 37);
    scroll.SetEventObject(frame->sliderAt(0));
    frame->sliderAt(0)->GetEventHandler()->ProcessEvent(scroll);
    EXPECT_EQ(frame->parameters().oscAmp[0].load(), 0.37f);
    const Calls before = backend.recordedCalls();
    click(frame->startAudioButton());
    EXPECT_EQ(boxes.shown.size(), 2u);

    // Closing makes no further call: it would wait on the same thread.
    destroyFrame();
    EXPECT_EQ(backend.recordedCalls(), before);
}

// Guards against the crash at Start on a JACK row once the JACK server the library joined has
// ended or restarted (the library's open crashed in libjack): nothing reaches the library, and
// the one box says why and offers the restart.
TEST_F(FrameTest, StartOnAJackRowWhoseServerWentOffersTheRestartAndOpensNothing) {
    MessageBoxRecorder boxes(wxID_NO); // "Not Now"
    backend.devices[3]->hostApiType = paJACK;
    makeFrame();
    frame->outputDeviceList()->SetSelection(1);
    backend.jackGone = true;
    backend.calls.clear();

    click(frame->startAudioButton());

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "PortAudio Error");
    EXPECT_EQ(boxes.shown[0].message, std::string(AudioStreamControl::jackServerGoneText) +
                                          "\n\n" + StreamLossMonitor::restartQuestion);
    EXPECT_TRUE(boxes.shown[0].style & wxYES_NO);
    EXPECT_EQ(backend.recordedCalls(), (Calls{"deviceInfo 3"}));
    EXPECT_FALSE(frame->audioControl().audioRunning());
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace
