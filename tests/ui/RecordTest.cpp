// "Record" in the window: what the stream's callback plays, into a WAV file.

#include "tests/ui/ButtonClick.h"
#include "tests/ui/FrameTest.h"
#include "ui/RecordControl.h"

#include <wx/accel.h>
#include <wx/statusbr.h>

#include <sndfile.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

std::vector<float> samplesOf(const std::string& path, int& rate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
        return {};
    }
    rate = info.samplerate;
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

class RecordTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        makeFrame();
        frame->CreateStatusBar(1);
        frame->setParameterValue(0, 1.0f); // Osc1 Amp: the start-up sound is silent
        frame->setParameterValue(8, 0.5f); // Osc1 AM, so that no two callbacks are alike
        frame->outputDeviceList()->SetSelection(1);
    }
    // One callback of the stream opened last; returns what it played.
    std::vector<float> play() {
        const auto& open = backend.opens.back();
        std::vector<float> out(2 * 256);
        open.callback(nullptr, out.data(), 256, nullptr, 0, open.userData);
        return out;
    }
    std::string status() const { return std::string(frame->GetStatusBar()->GetStatusText(0)); }
};

// The file holds the callbacks from Record to its end, sample for sample, at the stream's rate:
// ended by Record again (the callback after it is not in the file) and by Stop Audio. Guards
// against a recording that misses, repeats or adds a frame, or that is not ended by a Stop.
TEST_F(RecordTest, TheFileHoldsEveryFrameTheCallbackPlayedWhileRecording) {
    click(frame->startAudioButton());
    ASSERT_TRUE(frame->audioControl().watching());
    play(); // before Record: not in the file
    RecordControl& record = *frame->recordControl();
    for (const bool byStopAudio : {false, true}) {
        const std::string path = byStopAudio ? "stopped.wav" : "take.wav";
        ASSERT_TRUE(record.recordTo(path));
        EXPECT_EQ(status(), "Recording to " + path + " (Ctrl+R stops)");
        std::vector<float> played;
        for (int i = 0; i < 20; ++i) {
            const std::vector<float> out = play();
            played.insert(played.end(), out.begin(), out.end());
        }
        if (byStopAudio) {
            click(frame->stopAudioButton());
        } else {
            record.toggle();
            play(); // the callback that ends it keeps nothing
        }
        record.finish();
        EXPECT_FALSE(record.recording());
        int rate = 0;
        EXPECT_EQ(samplesOf(path, rate), played) << path;
        EXPECT_EQ(rate, static_cast<int>(frame->audioControl().streamRate()));
        EXPECT_EQ(status(), RecordControl::recordedText(path, 20 * 256, 0, rate));
        EXPECT_EQ(status(), "Recorded 0.1 s to " + path);
    }
    EXPECT_TRUE(sink.messages.empty());
}

// Record with nothing playing says what to do; a path that is no file for a recording is
// refused in a box and records nothing. Ctrl+R is the command, which the menu shows.
TEST_F(RecordTest, RecordNeedsAStreamAndAFile) {
    RecordControl& record = *frame->recordControl();
    record.toggle();
    EXPECT_EQ(status(), RecordControl::nothingPlaysText);
    EXPECT_FALSE(record.recording());

    click(frame->startAudioButton());
    ASSERT_EQ(mkfifo("fifo.wav", 0600), 0);
    EXPECT_FALSE(record.recordTo("fifo.wav"));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].second, RecordControl::failedCaption);
    EXPECT_NE(sink.messages[0].first.find("fifo.wav"), std::string::npos);
    EXPECT_FALSE(record.recording());

    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'R';
    key.m_controlDown = true;
    EXPECT_EQ(frame->GetAcceleratorTable()->GetCommand(key), RecordControl::itemId());
    wxMenu menu;
    record.appendItem(menu);
    ASSERT_TRUE(record.recordTo("menu.wav"));
    record.appendItem(menu);
    EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabel(), RecordControl::recordItemText);
    EXPECT_EQ(menu.FindItemByPosition(1)->GetItemLabel(), RecordControl::stopItemText);
    click(frame->stopAudioButton());
    record.finish();
}

} // namespace
