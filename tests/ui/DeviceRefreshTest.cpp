#include "tests/ui/ButtonClick.h"
#include "tests/ui/FrameTest.h"
#include "tests/ui/UiWait.h"
#include "ui/MidiSliderControl.h"

#include <wx/menu.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Chooses "Refresh devices" in the device list's menu.
void chooseRefresh(SynthFrame& frame) {
    const std::unique_ptr<wxMenu> menu = frame.deviceMenu();
    const int id = menu->FindItem(SynthFrame::refreshDevicesText);
    ASSERT_NE(id, wxNOT_FOUND);
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(menu.get());
    menu->ProcessEvent(event);
}

bool called(const Calls& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

AudioDeviceInfo jackSystem() {
    AudioDeviceInfo info{"system", 0, 2, 0.02, 48000.0};
    info.hostApiType = paJACK;
    info.hostApiName = "JACK Audio Connection Kit";
    return info;
}

std::vector<wxString> rows(const wxListBox& list) {
    std::vector<wxString> texts;
    for (unsigned int row = 0; row < list.GetCount(); ++row)
        texts.push_back(list.GetString(row));
    return texts;
}

// Guards against a device list frozen at start: a JACK server started after the window shows
// up on a refresh, and the selected device stays selected by name though its row moved; Start
// then plays the device of that name.
TEST_F(FrameTest, RefreshDevicesListsTheDevicesThereAreNowKeepingTheSelectionByName) {
    makeFrame();
    frame->outputDeviceList()->SetSelection(1); // "Speakers", device 3
    backend.devices.insert(backend.devices.begin(), jackSystem());
    backend.calls.clear();

    chooseRefresh(*frame);

    EXPECT_EQ(backend.recordedCalls().front(), "terminate");
    EXPECT_TRUE(called(backend.recordedCalls(), "initialise"));
    EXPECT_EQ(rows(*frame->outputDeviceList()),
              (std::vector<wxString>{"system", "pulse", "Speakers"}));
    EXPECT_EQ(frame->selectedDeviceName(), "Speakers");
    click(frame->startAudioButton());
    ASSERT_FALSE(backend.opens.empty());
    EXPECT_EQ(backend.opens.back().output.device, 4);
    EXPECT_TRUE(sink.messages.empty());
}

// Guards against a refresh that cuts off what plays: it waits for the Stop.
TEST_F(FrameTest, ARefreshAskedForWhilePlayingIsMadeAtTheStop) {
    makeFrame();
    frame->outputDeviceList()->SetSelection(1);
    click(frame->startAudioButton());
    backend.calls.clear();

    chooseRefresh(*frame);
    EXPECT_TRUE(backend.recordedCalls().empty());
    EXPECT_TRUE(frame->audioControl().audioRunning());

    click(frame->stopAudioButton());
    EXPECT_EQ(backend.recordedCalls(), (Calls{"abort #1", "close #1", "terminate", "initialise",
                                              "deviceCount", "deviceInfo 0", "deviceInfo 1",
                                              "deviceInfo 2", "deviceInfo 3"}));
    EXPECT_EQ(frame->selectedDeviceName(), "Speakers");
}

// Guards against a JACK server that arrives after the window and is joined for MIDI but never
// offered for audio; a list that has its JACK rows already is left alone (no new session).
TEST_F(FrameTest, AJackServersArrivalRefreshesAListWithoutJackRows) {
    makeFrame();
    backend.devices.push_back(jackSystem());
    backend.calls.clear();

    frame->midiControl()->showJackState(MidiInput::JackState::Joined);
    EXPECT_EQ(rows(*frame->outputDeviceList()),
              (std::vector<wxString>{"pulse", "Speakers", "system"}));

    backend.calls.clear();
    frame->midiControl()->showJackState(MidiInput::JackState::ServerStopped);
    frame->midiControl()->showJackState(MidiInput::JackState::Joined);
    EXPECT_TRUE(backend.recordedCalls().empty());
}

// Guards against rows that look alike ("jack" and "system") and rows cut at the list's edge:
// the tooltip gives the row whole, rate and all, and the audio system it goes through.
TEST_F(FrameTest, EachRowsTooltipGivesTheWholeRowAndItsAudioSystem) {
    backend.devices[3] = jackSystem();
    backend.onlyRate[3] = 48000.0;
    backend.devices[1]->hostApiType = paALSA;
    makeFrame();

    EXPECT_EQ(frame->deviceRowTooltip(0), "pulse\nPlays through ALSA's PulseAudio plugin");
    frame->outputDeviceList()->SetSelection(1);
    click(frame->startAudioButton());
    EXPECT_EQ(frame->deviceRowTooltip(1),
              "system (playing at 48000 Hz)\nPlays through JACK directly (a JACK client of its "
              "own, at the server's rate): the row to pick for a JACK server");
    EXPECT_EQ(frame->deviceRowTooltip(2), "");
}

// Guards against an empty list with no word: the status bar says that no device was found and
// where the README tells how to listen without one; a refresh that finds one takes it back.
TEST_F(FrameTest, AnEmptyListSaysSoInTheStatusBarUntilARefreshFindsADevice) {
    backend.devices = {AudioDeviceInfo{"Line In", 2, 0, 0.2}};
    makeFrame();
    frame->CreateStatusBar(1);
    ASSERT_TRUE(waitUntil(
        [this] { return frame->GetStatusBar()->GetStatusText(0) == SynthFrame::noDeviceText; }));

    backend.devices.push_back(AudioDeviceInfo{"pulse", 32, 32, 0.0853});
    chooseRefresh(*frame);
    EXPECT_EQ(frame->outputDeviceList()->GetCount(), 1u);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");
}

} // namespace
