#include "FrameTest.h"
#include "StreamLossMonitor.h"

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

void click(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Answers every message box with "Not Now" and keeps what it showed.
class NotNowAnswerer final : public wxModalDialogHook {
  public:
    struct Shown {
        wxString message;
        wxString caption;
        long style;
    };
    std::vector<Shown> shown;

    NotNowAnswerer() { Register(); }
    ~NotNowAnswerer() override { Unregister(); }

  protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (box == nullptr) {
            ADD_FAILURE() << "a dialog that is not a message box";
            return wxID_CANCEL;
        }
        shown.push_back({box->GetMessage(), box->GetCaption(), box->GetMessageDialogStyle()});
        return wxID_NO;
    }
    void Exit(wxDialog*) override {}
};

// The JACK fault: the server is gone and the stream's abort never returns.
TEST_F(FrameTest, AStopThatNeverReturnsEndsInOneBoxAndTheWindowStaysUsable) {
    NotNowAnswerer boxes;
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

} // namespace
