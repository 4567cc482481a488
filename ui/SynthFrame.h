#pragma once

#include "audio/AudioBackend.h"
#include "audio/AudioStreamControl.h"
#include "audio/MessageSink.h"
#include "audio/NoteStream.h"
#include "engine/ParameterTable.h"
#include "engine/SignalObjects.h"
#include "engine/SynthParams.h"
#include "files/RememberedName.h"
#include "files/UserConfigFile.h"
#include "notes/NoteInbox.h"
#include "ui/LayoutScale.h"
#include "ui/MidiSliderControl.h"
#include "ui/PlayModeControl.h"
#include "ui/RecordControl.h"
#include "ui/SoundFileActions.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class StreamLossMonitor;

// The synthesizer's one window: 34 labelled sliders, the logo, "Start Audio" and "Stop Audio"
// and the list of output devices, each at a fixed place. It holds the parameter block that the
// sliders write and the audio callback reads, owns the nine signal objects and drives the audio
// stream. Its static event table binds every control to one of the handlers below.
class SynthFrame : public wxFrame {
  public:
    // Builds the window at (x, y) with the given outer size. audio and messages default to
    // PortAudio and modal message boxes; tests pass their own, which must outlive the frame.
    SynthFrame(const wxString& title, int x, int y, int width, int height,
               AudioBackend* audio = nullptr, MessageSink* messages = nullptr);
    // Shuts the audio down, then deletes the signal objects, then releases the logo.
    ~SynthFrame() override;

    // "Start Audio": opens and starts a stream on the selected device.
    virtual void OnStartAudio(wxCommandEvent& event);
    // "Stop Audio": stops and closes the stream, then makes a refresh asked for meanwhile.
    virtual void OnStopAudio(wxCommandEvent& event);
    // "Refresh devices": lists the devices and sound servers there are now, through a new
    // session of the audio library, keeping the selected row's device by name. While audio
    // plays the refresh waits for the Stop, so that nothing is interrupted. A session that
    // cannot be ended (its JACK server has gone) offers the restart instead.
    void refreshDevices();
    // The device list's right-click menu: "Refresh devices".
    std::unique_ptr<wxMenu> deviceMenu();
    // What the device list's menu says.
    static constexpr const char* refreshDevicesText = "Refresh devices";
    // The status bar of CreateStatusBar: a StatusLine.
    wxStatusBar* OnCreateStatusBar(int fields, long style, wxWindowID id,
                                   const wxString& name) override;
    // The status bar when no device can play.
    static constexpr const char* noDeviceText =
        "No output device found: \"Listening without a sound card\" in the README tells how to "
        "play without one";
    // The tooltip of row `row`: the row's whole text and the audio system it goes through.
    wxString deviceRowTooltip(int row) const;
    // The 34 slider handlers, one per row of the parameter table in its order: each stores its
    // slider's position, scaled, into its field of the block (see store).
    virtual void OnOsc1Amp(wxScrollEvent& event);
    virtual void OnOsc2Amp(wxScrollEvent& event);
    virtual void OnOsc3Amp(wxScrollEvent& event);
    virtual void OnOsc4Amp(wxScrollEvent& event);
    virtual void OnOsc1Freq(wxScrollEvent& event);
    virtual void OnOsc2Freq(wxScrollEvent& event);
    virtual void OnOsc3Freq(wxScrollEvent& event);
    virtual void OnOsc4Freq(wxScrollEvent& event);
    virtual void OnOsc1Am(wxScrollEvent& event);
    virtual void OnOsc2Am(wxScrollEvent& event);
    virtual void OnOsc3Am(wxScrollEvent& event);
    virtual void OnOsc4Am(wxScrollEvent& event);
    virtual void OnOsc1Fm(wxScrollEvent& event);
    virtual void OnOsc2Fm(wxScrollEvent& event);
    virtual void OnOsc3Fm(wxScrollEvent& event);
    virtual void OnOsc4Fm(wxScrollEvent& event);
    virtual void OnOsc1Env(wxScrollEvent& event);
    virtual void OnOsc2Env(wxScrollEvent& event);
    virtual void OnOsc3Env(wxScrollEvent& event);
    virtual void OnOsc4Env(wxScrollEvent& event);
    virtual void OnAmOsc1Amp(wxScrollEvent& event);
    virtual void OnAmOsc2Amp(wxScrollEvent& event);
    virtual void OnAmOsc1Freq(wxScrollEvent& event);
    virtual void OnAmOsc2Freq(wxScrollEvent& event);
    virtual void OnFmOsc1Amp(wxScrollEvent& event);
    virtual void OnFmOsc2Amp(wxScrollEvent& event);
    virtual void OnFmOsc1Freq(wxScrollEvent& event);
    virtual void OnFmOsc2Freq(wxScrollEvent& event);
    virtual void OnEnvTime1(wxScrollEvent& event);
    virtual void OnEnvTime2(wxScrollEvent& event);
    virtual void OnEnvTime34(wxScrollEvent& event);
    virtual void OnEnvTime5(wxScrollEvent& event);
    virtual void OnEnvTime6(wxScrollEvent& event);
    virtual void OnEnvMidLevel(wxScrollEvent& event);

    // The block the sliders write and the stream renders.
    const SynthParams& parameters() const { return params; }
    // Stores value into parameter `row` (0 .. 33, table order) as it is; the slider stays.
    void setParameterValue(std::size_t row, float value) {
        parameterField(params, row).store(value);
    }
    // The owner of the nine signal objects.
    const SignalObjects& signalObjects() const { return signals; }
    // The audio library and stream state.
    const AudioStreamControl& audioControl() const { return audio; }
    // Slider of row `row` (0 .. 33), or null when the audio library failed to initialise.
    wxSlider* sliderAt(std::size_t row) const { return sliders[row]; }
    // Label under the slider of row `row`, or null.
    wxStaticText* labelAt(std::size_t row) const { return labels[row]; }
    // The picture control, or null.
    wxStaticBitmap* logoPicture() const { return logo; }
    // "Start Audio", or null.
    wxButton* startAudioButton() const { return startButton; }
    // "Stop Audio", or null.
    wxButton* stopAudioButton() const { return stopButton; }
    // The output devices, or null. While a stream plays, the row of its device also says the
    // rate it plays at (playingRowText).
    wxListBox* outputDeviceList() const { return deviceList; }
    // The name of the device in the selected row as the library reports it, or "" when no row
    // is selected.
    std::string selectedDeviceName() const;
    // Selects the row of the device named name (as the library reports it); false when the list
    // has no such row.
    bool selectDevice(const std::string& name);
    // Selects the device the user chose last, in this run or an earlier one, when the list has
    // it; nothing otherwise (a device that has gone is not worth a word).
    void selectRememberedDevice();
    // Where the device the user chooses is remembered; tests set their own.
    RememberedName& deviceMemory() { return rememberedDevice; }
    // What the row of a device named name shows while it plays at rate hertz.
    static wxString playingRowText(const std::string& name, double rate);
    // How much larger than designed the window is laid out, for the text size in force.
    const LayoutScale& layoutScale() const { return scale; }
    // The client area the controls need: every one of them, with the layout's margin right of
    // and below them; zero without controls.
    wxSize neededClientSize() const;
    // Open and save of the sound, or null when the audio library failed to initialise.
    SoundFileActions* soundFiles() const { return soundFileActions.get(); }
    // MIDI control of the sliders, or null when the window has no sliders.
    MidiSliderControl* midiControl() const { return midi.get(); }
    // Recording what plays, or null when the window has no sliders.
    RecordControl* recordControl() const { return recorder.get(); }
    // How the window plays (drone or notes), or null when the window has no sliders.
    PlayModeControl* playModeControl() const { return playMode.get(); }
    // Where the MIDI inputs leave notes for the stream.
    NoteInbox& notes() { return noteInbox; }

  private:
    void createSliders();
    void createLogo();
    void createButtons();
    void createDeviceList(const std::vector<OutputDevice>& devices);
    // Puts one row a device in the list, selecting again the device selected before by name.
    void fillDeviceList(const std::vector<OutputDevice>& devices);
    // A JACK server arrived: a list without JACK rows is refreshed when it can be, quietly.
    void jackServerArrived();
    void onDeviceListMotion(wxMouseEvent& event);
    void onDeviceListMenu(wxContextMenuEvent& event);
    // The user chose a row: remembered for the next run.
    void onDeviceChosen(wxCommandEvent& event);
    void setParametersFromSliders();
    // Names the rate on the row of the device that plays, and only there.
    void showPlayingRate(int startedRow);
    // Tooltips and screen-reader texts of the sliders, and Tab in reading order.
    void describeControls();
    // A slider handler's whole work: the event's slider position times scale, stored into field
    // (one multiplication, one relaxed store).
    static void store(RelaxedFloat& field, float scale, const wxScrollEvent& event) {
        field.store(scaledPosition(event.GetPosition(), scale));
    }

    // Production services when the caller passes none; declared first so they outlive `audio`.
    std::unique_ptr<AudioBackend> ownedBackend;
    std::unique_ptr<MessageSink> ownedMessages;
    MessageSink& messageSink;

    LayoutScale scale;
    SynthParams params;
    AudioStreamControl audio;
    SignalObjects signals;
    // The notes on their way from the MIDI inputs to the stream, and what the stream plays them
    // with; both outlive the stream and the inputs.
    NoteInbox noteInbox;
    NoteStream noteStream{noteInbox};
    // Watches the stream while it plays; goes before the stream control does.
    std::unique_ptr<StreamLossMonitor> lossMonitor;
    std::unique_ptr<wxImage> logoImage;
    std::unique_ptr<wxBitmap> logoBitmap;
    wxStaticBitmap* logo = nullptr;
    wxButton* startButton = nullptr;
    wxButton* stopButton = nullptr;
    wxListBox* deviceList = nullptr;
    // The row whose text names the rate of the stream playing on its device, or wxNOT_FOUND.
    int playingRow = wxNOT_FOUND;
    // The device the user chose last, kept in the user's configuration.
    RememberedName rememberedDevice{userConfigFile("device")};
    // A refresh asked for while audio played, made at the Stop.
    bool refreshAfterStop = false;
    std::array<wxSlider*, parameterCount> sliders{};
    std::array<wxStaticText*, parameterCount> labels{};
    std::unique_ptr<SoundFileActions> soundFileActions;
    std::unique_ptr<PlayModeControl> playMode;
    // Ends its recording before the stream control and the window go.
    std::unique_ptr<RecordControl> recorder;
    // Destroyed before the sliders: it closes the MIDI inputs that move them.
    std::unique_ptr<MidiSliderControl> midi;

    wxDECLARE_EVENT_TABLE();
};
