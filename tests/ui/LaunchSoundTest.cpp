#include "engine/ParameterTable.h"
#include "tests/ui/FrameTest.h"
#include "ui/SoundFileActions.h"
#include "ui/startup/LaunchSound.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::size_t indexOf(std::string_view name) {
    return *parameterIndex(name);
}

// A restart hands its sound over in a temporary file: every value lands exactly, each slider
// shows it, the device row is selected, and Ctrl+S does not save to the temporary file.
TEST_F(FrameTest, ARestoredSoundSetsExactValuesTheirSlidersAndTheDeviceRow) {
    makeFrame();
    std::ofstream("restart.synth") << "# a sound\n"
                                      "oscAmp1=0.37\n"
                                      "oscFreq1=440\n"
                                      "amOscFreq1=3.7\n"
                                      "oscFreq2=50000\n"
                                      "oscFreq3=443.21\n";

    LaunchSound{{"", "restart.synth", "Speakers"}}.applyTo(*frame);

    struct Expected {
        std::string_view name;
        float value;
        int position;
    };
    // The start-up 50000 keeps its start-up position; a value between positions is kept
    // exactly with its slider at the nearest one.
    for (const Expected& expected : {Expected{"oscAmp1", 0.37f, 37},
                                     {"oscFreq1", 440.0f, 44},
                                     {"amOscFreq1", 3.7f, 37},
                                     {"oscFreq2", 50000.0f, 50},
                                     {"oscFreq3", 443.21f, 44}}) {
        const std::size_t index = indexOf(expected.name);
        EXPECT_EQ(parameterField(frame->parameters(), index).load(), expected.value)
            << expected.name;
        EXPECT_EQ(frame->sliderAt(index)->GetValue(), expected.position) << expected.name;
    }
    EXPECT_EQ(frame->outputDeviceList()->GetStringSelection(), "Speakers");
    EXPECT_EQ(frame->soundFiles()->currentFile(), "");
    EXPECT_TRUE(sink.messages.empty());
    // Read, the temporary file goes: the program that restarted waits for that, and a slow
    // start no longer leaves it behind.
    EXPECT_FALSE(std::filesystem::exists("restart.synth"));
}

// A handed-over sound that cannot be read is told and kept: it may hold the only copy.
TEST_F(FrameTest, ARestoredSoundThatCannotBeReadIsKept) {
    makeFrame();
    std::ofstream("restart-bad.synth") << "oscAmp1=0.37\nnot a setting\n";
    LaunchSound{{"", "restart-bad.synth", ""}}.applyTo(*frame);
    EXPECT_EQ(sink.messages.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists("restart-bad.synth"));
    std::filesystem::remove("restart-bad.synth");
}

// The user's own file becomes the file that Ctrl+S saves to.
TEST_F(FrameTest, TheUsersSoundFileBecomesTheCurrentFile) {
    makeFrame();
    std::ofstream("mine.synth") << "oscAmp2=0.5\n";
    LaunchSound{{"mine.synth", "", ""}}.applyTo(*frame);
    EXPECT_EQ(frame->parameters().oscAmp[1].load(), 0.5f);
    EXPECT_EQ(frame->soundFiles()->currentFile(), "mine.synth");
}

// A row the list does not hold selects none and says so, on standard error and in the status
// bar. Guards against a window that opens with nothing selected and says nothing.
TEST_F(FrameTest, ALaunchForADeviceNoLongerListedSelectsNoRowAndSaysSo) {
    makeFrame();
    frame->CreateStatusBar(1);
    frame->SetStatusText("title", 0);
    std::ostringstream err;
    LaunchSound{{"", "", "no-such-row"}}.applyTo(*frame, err);
    EXPECT_EQ(frame->outputDeviceList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(err.str(), "synth: --device: no device \"no-such-row\" in the list of output "
                         "devices; choose one there\n");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              "No device \"no-such-row\" in the list of output devices; choose one there");
    EXPECT_TRUE(sink.messages.empty());
}

// A row the list holds is selected without a word.
TEST_F(FrameTest, ALaunchForAListedDeviceSaysNothing) {
    makeFrame();
    frame->CreateStatusBar(1);
    frame->SetStatusText("title", 0);
    std::ostringstream err;
    LaunchSound{{"", "", "Speakers"}}.applyTo(*frame, err);
    EXPECT_EQ(frame->outputDeviceList()->GetStringSelection(), "Speakers");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "title");
}

// A file that cannot serve changes nothing and is told in one box naming its line.
TEST_F(FrameTest, ALaunchFileThatCannotServeIsToldWithItsLine) {
    makeFrame();
    std::ofstream("bad.synth") << "oscAmp1=0.5\noscAmp2=7\n";
    LaunchSound{{"bad.synth", "", ""}}.applyTo(*frame);
    EXPECT_EQ(frame->parameters().oscAmp[0].load(), 0.0f);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].first.find("bad.synth:2:"), std::string::npos)
        << sink.messages[0].first;
}

} // namespace

namespace {
// The user picks row `row` of the device list, as a click does.
void chooseRow(SynthFrame& frame, int row) {
    wxListBox& list = *frame.outputDeviceList();
    list.SetSelection(row);
    wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(row);
    list.GetEventHandler()->ProcessEvent(event);
}
} // namespace

// The device chosen is the one selected at the next launch without --device; --device still
// decides; a remembered device that has gone selects nothing and says nothing. Guards against
// a choice forgotten between runs, and against a memory that overrides the command line.
TEST_F(FrameTest, TheDeviceChosenIsSelectedAtTheNextLaunch) {
    makeFrame();
    chooseRow(*frame, 1);
    ASSERT_EQ(frame->selectedDeviceName(), "Speakers");
    std::ostringstream remembered;
    remembered << std::ifstream(configHome() / "brenlow-synth" / "device").rdbuf();
    EXPECT_EQ(remembered.str(), "Speakers\n");
    destroyFrame();

    struct Launch {
        std::string device;
        std::string selected;
    };
    for (const Launch& launch : {Launch{"", "Speakers"}, Launch{"pulse", "pulse"}}) {
        makeFrame();
        frame->CreateStatusBar(1);
        frame->SetStatusText("title", 0);
        std::ostringstream err;
        LaunchSound{{"", "", launch.device}}.applyTo(*frame, err);
        EXPECT_EQ(frame->selectedDeviceName(), launch.selected) << launch.device;
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "title");
        destroyFrame();
    }

    backend.devices.pop_back();
    makeFrame();
    frame->CreateStatusBar(1);
    frame->SetStatusText("title", 0);
    std::ostringstream err;
    LaunchSound{{"", "", ""}}.applyTo(*frame, err);
    EXPECT_EQ(frame->outputDeviceList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "title");
    EXPECT_TRUE(sink.messages.empty());
}
