/*
 * Builds the synthesizer's window and connects its controls to the parameter block, the audio
 * stream, the MIDI inputs and the recorder. A slider's movement reaches a one-line handler through
 * the event table at the end, and the handler stores the scaled position in the block the stream
 * renders from, with no call to the stream itself. Start hands the chosen device, the block, the
 * signal objects and the notes to the stream control; Stop ends the stream before the recorder,
 * the row text and a postponed refresh follow. When the audio library does not initialise, the
 * constructor returns early and the control pointers stay null, which is why the device methods
 * test deviceList.
 */
#include "ui/SynthFrame.h"

#include "audio/PortAudioBackend.h"
#include "process/AudioLibraryChatter.h"
#include "process/StandardErrorFilter.h"
#include "sound/SoundFileWriter.h"
#include "ui/DeviceRoute.h"
#include "ui/DialogMessageSink.h"
#include "ui/StatusLine.h"
#include "ui/StreamLossMonitor.h"
#include "ui/WindowLayout.h"
#include "ui/slider/ReadingOrderFocus.h"
#include "ui/slider/SliderReadout.h"

#include <wx/arrstr.h>
#include <wx/clntdata.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// The program's processor time: this process's and its standard error reader's, which a
// library spinning on standard error keeps busy in its stead.
AudioStreamControl::CpuTime programCpuTime() {
    return AudioStreamControl::processCpuTime() +
           AudioStreamControl::CpuTime(StandardErrorFilter::readerCpuSeconds());
}

// What a device-list row keeps besides its text: the identifier and the name of the device it
// shows, whatever the text says while the device plays.
class DeviceRow final : public wxClientData {
  public:
    // Copies what it needs, so the vector of devices the row was made from can go as soon as the
    // list is filled.
    explicit DeviceRow(const OutputDevice& device)
        : id(device.id), name(device.name), route(DeviceRoute::describe(device)),
          throughJack(device.hostApiType == paJACK) {}
    // PortAudio's index holds only within one session of the library, so the rows are made anew
    // after a refresh instead of being kept.
    const PaDeviceIndex id;
    // The row's text while the device does not play.
    const std::string name;
    // The audio system the device goes through, in words.
    const std::string route;
    // The device is one of the library's own JACK client.
    const bool throughJack;
};

// The cast is unchecked: the row must carry a DeviceRow, as createDeviceList and fillDeviceList
// see to, and must exist. wxNOT_FOUND is -1 and would become a huge unsigned index, so callers
// test for it first. The list owns the object, so the reference ends with the list's next Clear.
const DeviceRow& rowData(const wxListBox& list, int row) {
    return *static_cast<const DeviceRow*>(list.GetClientObject(static_cast<unsigned int>(row)));
}

// With a service given, owned stays empty; otherwise the new one lives in owned, which must
// outlast the returned reference. This runs among the member initialisers, so ownedBackend has to
// be declared before audio: it must already be constructed when it is assigned here.
AudioBackend& backendOrDefault(AudioBackend* given, std::unique_ptr<AudioBackend>& owned) {
    if (given != nullptr) return *given;
    owned = std::make_unique<PortAudioBackend>();
    return *owned;
}

// Follows the same rule as backendOrDefault. The parent is the frame still being built, but its
// wxFrame part is complete by the time the members are initialised.
MessageSink& sinkOrDefault(MessageSink* given, std::unique_ptr<MessageSink>& owned,
                           wxWindow* parent) {
    if (given != nullptr) return *given;
    owned = std::make_unique<DialogMessageSink>(parent);
    return *owned;
}

} // namespace

// The members are initialised in the header's order, whatever the order written here: the owned
// services come first, then messageSink, then audio, whose initialiser uses both. Moving audio up
// in the class would hand it a reference not yet bound.
SynthFrame::SynthFrame(const wxString& title, int x, int y, int width, int height,
                       AudioBackend* audioBackend, MessageSink* messages)
    : wxFrame(nullptr, wxID_ANY, title, wxPoint(x, y), wxSize(width, height)),
      messageSink(sinkOrDefault(messages, ownedMessages, this)),
      audio(backendOrDefault(audioBackend, ownedBackend), messageSink,
            AudioStreamControl::defaultCallBound, &programCpuTime) {
    SetBackgroundColour(
        wxColour(layout::backgroundGrey, layout::backgroundGrey, layout::backgroundGrey));
    SetForegroundColour(wxColour(0, 0, 0));
    // Larger text than the layout was made for grows the window with everything in it.
    scale = LayoutScale::measure(*this);
    // The frame was made with the unscaled size because the text can be measured only on an
    // existing window. At a factor of 1.0 or less the size asked for stays as it is.
    if (scale.factor() > 1.0) SetSize(scale.length(width), scale.length(height));

    // The sliders and labels are most of the window's construction; building them while the
    // audio library's initialisation (started ahead) finishes keeps start-up short. The window
    // is not shown yet, so nothing of them is ever seen when the library fails.
    createSliders();
    // After a false the buttons, the list, the monitor, the recorder and the MIDI control are
    // never made, so a method that can be called in that state has to test its pointer first.
    if (!audio.initialise()) {
        // Without the library the window stays empty: no controls, no signal objects.
        DestroyChildren();
        // DestroyChildren has deleted the sliders and labels; without clearing the arrays,
        // sliderAt and labelAt would return dangling pointers instead of null.
        sliders.fill(nullptr);
        labels.fill(nullptr);
        return;
    }
    // With the audio library's chatter asked for, what each stream played too: a stream whose
    // callbacks came too late shows its underflows.
    if (AudioLibraryChatter::debugging()) {
        audio.onStreamEnded([](const StreamTally& tally) {
            // The cast makes the argument fit %llu whatever integer type the tally counts frames
            // in.
            std::fprintf(stderr, "audio: the stream rendered %llu frames; %u output underflows\n",
                         static_cast<unsigned long long>(tally.frames), tally.underflows);
        });
    }
    const std::vector<OutputDevice> devices = audio.outputDevices();

    createLogo();
    createButtons();
    createDeviceList(devices);
    // The block takes the sliders' starting positions before the signal objects are created from
    // it.
    setParametersFromSliders();
    signals.create(params);
    soundFileActions = std::make_unique<SoundFileActions>(*this, params, sliders, messageSink);
    // Comes after the buttons and the list are made, because they enter the Tab order together
    // with the sliders.
    describeControls();
    // The lambda reads the parameters and the selected device when it is called, not now, so the
    // handover describes the sound and device of that moment.
    lossMonitor = std::make_unique<StreamLossMonitor>(audio, *this, [this] {
        return StreamLossMonitor::Handover{soundFileText(params), selectedDeviceName()};
    });
    // Only the program's own frame (no services passed in) listens to the machine's MIDI.
    playMode = std::make_unique<PlayModeControl>(*this, noteInbox);
    const auto playModeItems = [this](wxMenu& menu) { playMode->appendItems(menu); };
    recorder = std::make_unique<RecordControl>(*this, audio, messageSink);
    soundFileActions->addKeys({{wxACCEL_CTRL, 'R', RecordControl::itemId()}});
    // The lambda dereferences recorder and playMode, so both are made before it is registered.
    soundFileActions->addMenuItems([this](wxMenu& menu) {
        recorder->appendItem(menu);
        menu.AppendSeparator();
        playMode->appendItems(menu);
    });
    // Made after playMode, which the note callback below calls through its pointer, and after the
    // sliders it is given to move.
    midi = std::make_unique<MidiSliderControl>(*this, sliders, messageSink,
                                               MidiMapFile::defaultPath(), audioBackend == nullptr);
    // Before the inputs open, which the event loop's first turn does.
    midi->playNotes(noteInbox, [this] { playMode->notesBegan(); });
    midi->addMenuItems(playModeItems);
    midi->onJackJoined([this] { jackServerArrived(); });
    // The new program's MIDI ports take the same names only once this one's are closed.
    lossMonitor->aroundRestart([this](bool starting) {
        if (starting) {
            midi->closeInputs();
        } else {
            midi->reopenInputs();
        }
    });
}

// Runs after a failed initialisation too: the smart pointers are then empty and their resets do
// nothing, while the shutdown and the signals' destruction are still called. The MIDI control is
// not reset here; it goes with the members after this body, while the sliders, which the base
// class deletes, still exist.
SynthFrame::~SynthFrame() {
    // The monitor watches audio, so it goes before the shutdown, which it could otherwise take
    // notice of.
    lossMonitor.reset();
    // The stream must be stopped before the objects it renders go away.
    audio.shutdown();
    // No callback comes any more: what the recording has is put in its file.
    recorder.reset();
    signals.destroy(params);
    logoBitmap.reset();
    logoImage.reset();
}

// wxFrame::CreateStatusBar calls this hook and keeps the bar returned; as a child of the frame,
// the bar is deleted with it. The field count is set here because the StatusLine's constructor is
// not given it.
wxStatusBar* SynthFrame::OnCreateStatusBar(int fields, long style, wxWindowID id,
                                           const wxString& name) {
    auto* bar = new StatusLine(this, id, style, name);
    bar->SetFieldsCount(fields);
    return bar;
}

// Goes through the controls in creation order, counted from 1, while both arrays are filled by
// table row: rowCreatedAt translates one into the other. All sliders are made before the first
// label, so the frame's child list holds the sliders first and then the labels. The layout and the
// parameter table must list their rows in the same order, since one index serves both.
void SynthFrame::createSliders() {
    for (int created = 1; created <= static_cast<int>(layout::sliders.size()); ++created) {
        const std::size_t row = layout::rowCreatedAt(created);
        const layout::SliderPlace& place = layout::sliders[row];
        const wxRect rect = scale.rect(place.x, place.y, layout::sliderWidth, layout::sliderHeight);
        // The id ties the slider to its handler: the event table matches on it, and a slider with
        // an id missing there would move without changing its parameter.
        sliders[row] = new wxSlider(this, place.id, parameterTable[row].initialPosition,
                                    layout::sliderMinimum, layout::sliderMaximum,
                                    rect.GetPosition(), rect.GetSize(), wxSL_HORIZONTAL);
    }
    for (int created = 1; created <= static_cast<int>(layout::sliders.size()); ++created) {
        const std::size_t row = layout::rowCreatedAt(created);
        const layout::SliderPlace& place = layout::sliders[row];
        // A string_view need not end in a null character, so the label's length is passed along
        // with its data.
        const std::string_view label = parameterTable[row].label;
        labels[row] = new wxStaticText(
            this, wxID_ANY, wxString::FromUTF8(label.data(), label.size()),
            scale.point(place.x + layout::labelOffsetX, place.y + layout::labelOffsetY),
            wxDefaultSize, 0);
    }
}

void SynthFrame::createLogo() {
    // Read from the working directory; a failed read is reported by wx's own logging and
    // leaves the picture empty.
    const wxString logoFile("Logo.bmp");
    std::error_code error;
    // The overload with an error code does not throw. A missing file, or one whose status cannot
    // be read, does not count as existing, so it goes on to the wxImage branch, where the failed
    // load is reported. Symbolic links are followed: a link to a regular file is loaded like the
    // file.
    const std::filesystem::file_status status = std::filesystem::status("Logo.bmp", error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // Opening a FIFO would block before the window ever shows, and a folder or a device is
        // no picture: reported as wx reports a file it cannot read, without opening it.
        wxLogError(_("Failed to load image from file \"%s\"."), logoFile);
        // An empty image fails IsOk below just as a failed load does, so both cases end in the
        // same empty picture.
        logoImage = std::make_unique<wxImage>();
    } else {
        logoImage = std::make_unique<wxImage>(logoFile, wxBITMAP_TYPE_BMP, -1);
    }
    // An invalid image cannot be converted to a bitmap, so this case gets an empty bitmap and the
    // control is still created.
    if (!logoImage->IsOk()) {
        logoBitmap = std::make_unique<wxBitmap>();
    } else if (scale.factor() > 1.0) {
        // The picture grows with the layout; the image keeps the file's pixels.
        const wxImage scaled =
            logoImage->Scale(scale.length(logoImage->GetWidth()),
                             scale.length(logoImage->GetHeight()), wxIMAGE_QUALITY_HIGH);
        logoBitmap = std::make_unique<wxBitmap>(scaled, -1);
    } else {
        // A depth of -1 takes the display's own colour depth.
        logoBitmap = std::make_unique<wxBitmap>(*logoImage, -1);
    }
    logo = new wxStaticBitmap(this, wxID_ANY, *logoBitmap,
                              scale.point(layout::logoX, layout::logoY), wxDefaultSize, 0);
}

void SynthFrame::createButtons() {
    const wxRect start = scale.rect(layout::startButtonX, layout::startButtonY, layout::buttonWidth,
                                    layout::buttonHeight);
    const wxRect stop = scale.rect(layout::stopButtonX, layout::stopButtonY, layout::buttonWidth,
                                   layout::buttonHeight);
    // The two button ids are what the event table uses to reach OnStartAudio and OnStopAudio.
    startButton = new wxButton(this, layout::startAudioId, "Start Audio", start.GetPosition(),
                               start.GetSize(), 0);
    stopButton = new wxButton(this, layout::stopAudioId, "Stop Audio", stop.GetPosition(),
                              stop.GetSize(), 0);
}

void SynthFrame::createDeviceList(const std::vector<OutputDevice>& devices) {
    wxArrayString names;
    for (const OutputDevice& device : devices) {
        names.Add(wxString::FromUTF8(device.name));
    }
    const wxRect rect = scale.rect(layout::deviceListX, layout::deviceListY,
                                   layout::deviceListWidth, layout::deviceListHeight);
    // The style leaves out sorting on purpose of the loop below: row n must still show devices[n]
    // when its DeviceRow is attached.
    deviceList = new wxListBox(this, wxID_ANY, rect.GetPosition(), rect.GetSize(), names,
                               wxSIMPLE_BORDER | wxLB_NEEDED_SB | wxLB_SINGLE);
    for (unsigned int row = 0; row < devices.size(); ++row) {
        // The list takes ownership of the row object and deletes it when the row goes.
        deviceList->SetClientObject(row, new DeviceRow(devices[row]));
    }
    // A row longer than the list is cut; its tooltip gives it whole.
    deviceList->Bind(wxEVT_MOTION, &SynthFrame::onDeviceListMotion, this);
    deviceList->Bind(wxEVT_CONTEXT_MENU, &SynthFrame::onDeviceListMenu, this);
    // wxWidgets sends this event for the user's own choice, not for SetSelection, so selecting the
    // remembered device does not save it again.
    deviceList->Bind(wxEVT_LISTBOX, &SynthFrame::onDeviceChosen, this);
    // The status bar comes once the frame is built.
    if (devices.empty()) CallAfter([this] { SetStatusText(noDeviceText, 0); });
}

void SynthFrame::fillDeviceList(const std::vector<OutputDevice>& devices) {
    // Read before Clear, which deletes the DeviceRow objects the name comes from.
    const std::string selected = selectedDeviceName();
    deviceList->Clear();
    // The old row number means nothing in the new list. refreshDevices comes here only when no
    // audio runs, so no row has a rate to show.
    playingRow = wxNOT_FOUND;
    for (const OutputDevice& device : devices) {
        const int row = deviceList->Append(wxString::FromUTF8(device.name), new DeviceRow(device));
        // Devices are matched by name because their indexes may change between sessions. If two
        // share the name, the later row ends up selected, as the list holds a single selection. A
        // device that has gone leaves nothing selected.
        if (!selected.empty() && device.name == selected) deviceList->SetSelection(row);
    }
    deviceList->UnsetToolTip();
    if (GetStatusBar() == nullptr) return;
    if (devices.empty()) {
        // Only the text about missing devices is ever replaced: going from no device to two clears
        // it, while any other status text stays.
        SetStatusText(noDeviceText, 0);
    } else if (GetStatusBar()->GetStatusText(0) == noDeviceText) {
        SetStatusText("", 0);
    }
}

void SynthFrame::refreshDevices() {
    if (deviceList == nullptr) return;
    if (audio.audioRunning()) {
        // OnStopAudio finds this flag and calls here again. Several requests during one stream
        // make a single refresh.
        refreshAfterStop = true;
        return;
    }
    // Cleared before the attempt, so a refresh that fails is not tried again at every later Stop.
    // The list then keeps its old rows.
    refreshAfterStop = false;
    // A session that cannot be ended has told the loss monitor, which offers the restart.
    if (audio.refresh()) fillDeviceList(audio.outputDevices());
}

void SynthFrame::jackServerArrived() {
    if (deviceList == nullptr) return;
    for (unsigned int row = 0; row < deviceList->GetCount(); ++row) {
        // The session has a JACK client already: of this server, or of one that went, which
        // only a restart replaces (Start offers it).
        if (rowData(*deviceList, static_cast<int>(row)).throughJack) return;
    }
    // While audio plays this only sets refreshAfterStop, so a new server does not interrupt the
    // sound.
    refreshDevices();
}

// The caller owns the menu. Its handler is bound to the menu itself, under the id wxWidgets
// generated for the item, and captures the frame, so the menu must not outlive the window.
std::unique_ptr<wxMenu> SynthFrame::deviceMenu() {
    auto menu = std::make_unique<wxMenu>();
    const wxMenuItem* item = menu->Append(wxID_ANY, refreshDevicesText);
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent&) { refreshDevices(); }, item->GetId());
    return menu;
}

void SynthFrame::onDeviceListMenu(wxContextMenuEvent&) {
    const std::unique_ptr<wxMenu> menu = deviceMenu();
    // PopupMenu returns only once the menu is closed, so the local pointer keeps it alive for as
    // long as it is shown.
    deviceList->PopupMenu(menu.get());
}

wxString SynthFrame::deviceRowTooltip(int row) const {
    // HitTest gives wxNOT_FOUND, -1, where there is no row, and that ends here as an empty text.
    if (deviceList == nullptr || row < 0 || row >= static_cast<int>(deviceList->GetCount())) {
        return {};
    }
    return deviceList->GetString(static_cast<unsigned int>(row)) + "\n" +
           wxString::FromUTF8(rowData(*deviceList, row).route);
}

void SynthFrame::onDeviceListMotion(wxMouseEvent& event) {
    // Lets the list's own mouse handling go on after this handler.
    event.Skip();
    const wxString tip = deviceRowTooltip(deviceList->HitTest(event.GetPosition()));
    if (tip.empty()) {
        deviceList->UnsetToolTip();
    } else if (deviceList->GetToolTipText() != tip) {
        // Set only when the text differs, so moving within one row does not set the same tooltip
        // over and over.
        deviceList->SetToolTip(tip);
    }
}

// Takes the furthest right and bottom edges over all children and adds the scaled margin.
wxSize SynthFrame::neededClientSize() const {
    int right = 0;
    int bottom = 0;
    for (const wxWindow* child : GetChildren()) {
        // The status bar lies outside the client area.
        if (child == GetStatusBar()) continue;
        const wxRect rect = child->GetRect();
        // GetRight is the last column inside the rectangle, hence the 1: a control at x 10 with
        // width 100 has its right edge at 109 and needs 110 columns.
        right = std::max(right, rect.GetRight() + 1);
        bottom = std::max(bottom, rect.GetBottom() + 1);
    }
    if (right == 0 || bottom == 0) return wxSize(0, 0);
    const int margin = scale.length(layout::edgeMargin);
    return wxSize(right + margin, bottom + margin);
}

// Needs every slider to exist, so it runs only after the library has initialised. Each value is
// the position times the row's startupScale: 50 at a scale of 0.01 would be stored as 0.5. The
// handlers further down use named scales instead, so a change to a row's scale concerns both
// places.
void SynthFrame::setParametersFromSliders() {
    for (std::size_t row = 0; row < sliders.size(); ++row) {
        parameterField(params, row)
            .store(scaledPosition(sliders[row]->GetValue(), parameterTable[row].startupScale));
    }
}

void SynthFrame::describeControls() {
    std::vector<wxWindow*> focusable;
    for (std::size_t row = 0; row < sliders.size(); ++row) {
        // The readout gets the field as well as the slider because the two can differ:
        // setParameterValue changes the block and leaves the slider where it is.
        SliderReadout::attach(*sliders[row], *labels[row], row, parameterField(params, row));
        focusable.push_back(sliders[row]);
    }
    focusable.insert(focusable.end(), {startButton, stopButton, deviceList});
    ReadingOrderFocus::install(*this, std::move(focusable));
}

// With no row selected, paNoDevice is passed on and the stream control decides what that means.
void SynthFrame::OnStartAudio(wxCommandEvent&) {
    PaDeviceIndex device = paNoDevice;
    const int row = deviceList != nullptr ? deviceList->GetSelection() : wxNOT_FOUND;
    if (row != wxNOT_FOUND) device = rowData(*deviceList, row).id;
    audio.start(device, params, signals, &noteStream);
    // No result of the start is used here: showPlayingRate asks audio whether a stream runs, so a
    // start that fails marks no row.
    showPlayingRate(row);
    if (lossMonitor) lossMonitor->follow();
}

// The stream stops before the recorder is told, and the postponed refresh comes last because
// refreshDevices would only postpone it again while audio runs.
void SynthFrame::OnStopAudio(wxCommandEvent&) {
    audio.stop();
    if (recorder) recorder->streamStopped();
    showPlayingRate(wxNOT_FOUND);
    if (lossMonitor) lossMonitor->follow();
    if (refreshAfterStop) refreshDevices();
}

// Takes the name from the DeviceRow and not from the row's text, which carries the rate while the
// device plays.
std::string SynthFrame::selectedDeviceName() const {
    const int row = deviceList != nullptr ? deviceList->GetSelection() : wxNOT_FOUND;
    return row != wxNOT_FOUND ? rowData(*deviceList, row).name : std::string();
}

// The first row with the name wins, and without a match the current selection stays.
bool SynthFrame::selectDevice(const std::string& name) {
    if (deviceList == nullptr) return false;
    for (unsigned int row = 0; row < deviceList->GetCount(); ++row) {
        if (rowData(*deviceList, static_cast<int>(row)).name == name) {
            deviceList->SetSelection(static_cast<int>(row));
            return true;
        }
    }
    return false;
}

void SynthFrame::selectRememberedDevice() {
    // With nothing remembered the selection is untouched, and a remembered device missing from the
    // list is passed over silently.
    if (const std::optional<std::string> name = rememberedDevice.load()) selectDevice(*name);
}

void SynthFrame::onDeviceChosen(wxCommandEvent& event) {
    event.Skip();
    const std::string name = selectedDeviceName();
    // Without a selected row there is nothing to save, and the device remembered earlier is kept.
    if (name.empty()) return;
    // Not remembered is no reason to stop the user: a line for whoever reads the terminal.
    if (const std::optional<std::string> why = rememberedDevice.save(name)) {
        std::fprintf(stderr, "synth: the device chosen is not remembered: %s\n", why->c_str());
    }
}

// The rate is rounded to whole hertz: a device named Speakers at 44100.0 gives "Speakers (playing
// at 44100 Hz)".
wxString SynthFrame::playingRowText(const std::string& name, double rate) {
    return wxString::FromUTF8(name) + wxString::Format(" (playing at %.0f Hz)", rate);
}

// Moves the rate text to the row that should have it, or takes it away. Starting on row 3 from
// silence gives shown 3 and marks that row; pressing Start again with row 5 selected while the
// stream runs keeps shown at 3 and changes nothing; after the Stop, shown is wxNOT_FOUND and row 3
// gets its plain name back. A stream started without a selected row marks none.
void SynthFrame::showPlayingRate(int startedRow) {
    if (deviceList == nullptr) return;
    const int shown =
        audio.audioRunning() ? (playingRow != wxNOT_FOUND ? playingRow : startedRow) : wxNOT_FOUND;
    if (playingRow != wxNOT_FOUND && playingRow != shown) {
        // SetString replaces only the text; the DeviceRow stays with its row and supplies the
        // plain name.
        deviceList->SetString(static_cast<unsigned int>(playingRow),
                              wxString::FromUTF8(rowData(*deviceList, playingRow).name));
    }
    // A row already marked is left alone, so its text is written once, when its stream begins.
    if (shown != wxNOT_FOUND && shown != playingRow) {
        deviceList->SetString(static_cast<unsigned int>(shown),
                              playingRowText(rowData(*deviceList, shown).name, audio.streamRate()));
    }
    playingRow = shown;
}

// clang-format off
void SynthFrame::OnOsc1Amp(wxScrollEvent& event) { store(params.oscAmp[0], unitScale, event); }
// The handlers differ only in the field and the scale. Array slots start at 0, so the index is one
// less than the number in the name: OnOsc2Amp writes oscAmp[1]. Each needs its own line in the
// event table, without which its slider has no effect.
void SynthFrame::OnOsc2Amp(wxScrollEvent& event) { store(params.oscAmp[1], unitScale, event); }
void SynthFrame::OnOsc3Amp(wxScrollEvent& event) { store(params.oscAmp[2], unitScale, event); }
void SynthFrame::OnOsc4Amp(wxScrollEvent& event) { store(params.oscAmp[3], unitScale, event); }
// The four voice frequencies use voiceFrequencyScale, while the AM and FM oscillators' frequencies
// use modulationFrequencyScale, so the same slider position need not mean the same frequency in
// both groups.
void SynthFrame::OnOsc1Freq(wxScrollEvent& event) { store(params.oscFreq[0], voiceFrequencyScale, event); }
void SynthFrame::OnOsc2Freq(wxScrollEvent& event) { store(params.oscFreq[1], voiceFrequencyScale, event); }
void SynthFrame::OnOsc3Freq(wxScrollEvent& event) { store(params.oscFreq[2], voiceFrequencyScale, event); }
void SynthFrame::OnOsc4Freq(wxScrollEvent& event) { store(params.oscFreq[3], voiceFrequencyScale, event); }
void SynthFrame::OnOsc1Am(wxScrollEvent& event) { store(params.oscAmDepth[0], unitScale, event); }
void SynthFrame::OnOsc2Am(wxScrollEvent& event) { store(params.oscAmDepth[1], unitScale, event); }
void SynthFrame::OnOsc3Am(wxScrollEvent& event) { store(params.oscAmDepth[2], unitScale, event); }
void SynthFrame::OnOsc4Am(wxScrollEvent& event) { store(params.oscAmDepth[3], unitScale, event); }
void SynthFrame::OnOsc1Fm(wxScrollEvent& event) { store(params.oscFmDepth[0], unitScale, event); }
void SynthFrame::OnOsc2Fm(wxScrollEvent& event) { store(params.oscFmDepth[1], unitScale, event); }
void SynthFrame::OnOsc3Fm(wxScrollEvent& event) { store(params.oscFmDepth[2], unitScale, event); }
void SynthFrame::OnOsc4Fm(wxScrollEvent& event) { store(params.oscFmDepth[3], unitScale, event); }
void SynthFrame::OnOsc1Env(wxScrollEvent& event) { store(params.oscEnvDepth[0], unitScale, event); }
void SynthFrame::OnOsc2Env(wxScrollEvent& event) { store(params.oscEnvDepth[1], unitScale, event); }
void SynthFrame::OnOsc3Env(wxScrollEvent& event) { store(params.oscEnvDepth[2], unitScale, event); }
void SynthFrame::OnOsc4Env(wxScrollEvent& event) { store(params.oscEnvDepth[3], unitScale, event); }
void SynthFrame::OnAmOsc1Amp(wxScrollEvent& event) { store(params.amOscAmp[0], unitScale, event); }
void SynthFrame::OnAmOsc2Amp(wxScrollEvent& event) { store(params.amOscAmp[1], unitScale, event); }
void SynthFrame::OnAmOsc1Freq(wxScrollEvent& event) { store(params.amOscFreq[0], modulationFrequencyScale, event); }
void SynthFrame::OnAmOsc2Freq(wxScrollEvent& event) { store(params.amOscFreq[1], modulationFrequencyScale, event); }
void SynthFrame::OnFmOsc1Amp(wxScrollEvent& event) { store(params.fmOscAmp[0], unitScale, event); }
void SynthFrame::OnFmOsc2Amp(wxScrollEvent& event) { store(params.fmOscAmp[1], unitScale, event); }
void SynthFrame::OnFmOsc1Freq(wxScrollEvent& event) { store(params.fmOscFreq[0], modulationFrequencyScale, event); }
void SynthFrame::OnFmOsc2Freq(wxScrollEvent& event) { store(params.fmOscFreq[1], modulationFrequencyScale, event); }
// The envelope times are indexed by named slots, so the numbers in these handlers' names are not
// array positions.
void SynthFrame::OnEnvTime1(wxScrollEvent& event) { store(params.envTime[EnvTimeSlot::attack], unitScale, event); }
void SynthFrame::OnEnvTime2(wxScrollEvent& event) { store(params.envTime[EnvTimeSlot::firstHold], unitScale, event); }
// One slider sets one slot here; there are no separate handlers for a third and a fourth time.
void SynthFrame::OnEnvTime34(wxScrollEvent& event) { store(params.envTime[EnvTimeSlot::decayAndClimb], unitScale, event); }
void SynthFrame::OnEnvTime5(wxScrollEvent& event) { store(params.envTime[EnvTimeSlot::secondHold], unitScale, event); }
void SynthFrame::OnEnvTime6(wxScrollEvent& event) { store(params.envTime[EnvTimeSlot::release], unitScale, event); }
void SynthFrame::OnEnvMidLevel(wxScrollEvent& event) { store(params.envMidLevel, unitScale, event); }
// clang-format on

// clang-format off
wxBEGIN_EVENT_TABLE(SynthFrame, wxFrame)
    EVT_BUTTON(layout::startAudioId, SynthFrame::OnStartAudio)
    EVT_BUTTON(layout::stopAudioId, SynthFrame::OnStopAudio)
    // Each binds the nine scroll event types: top, bottom, line and page steps, thumb track,
    // thumb release and end of scroll.
    EVT_COMMAND_SCROLL(layout::osc1AmpId, SynthFrame::OnOsc1Amp)
    EVT_COMMAND_SCROLL(layout::osc2AmpId, SynthFrame::OnOsc2Amp)
    EVT_COMMAND_SCROLL(layout::osc3AmpId, SynthFrame::OnOsc3Amp)
    EVT_COMMAND_SCROLL(layout::osc4AmpId, SynthFrame::OnOsc4Amp)
    EVT_COMMAND_SCROLL(layout::osc1FreqId, SynthFrame::OnOsc1Freq)
    EVT_COMMAND_SCROLL(layout::osc2FreqId, SynthFrame::OnOsc2Freq)
    EVT_COMMAND_SCROLL(layout::osc3FreqId, SynthFrame::OnOsc3Freq)
    EVT_COMMAND_SCROLL(layout::osc4FreqId, SynthFrame::OnOsc4Freq)
    EVT_COMMAND_SCROLL(layout::osc1AmId, SynthFrame::OnOsc1Am)
    EVT_COMMAND_SCROLL(layout::osc2AmId, SynthFrame::OnOsc2Am)
    EVT_COMMAND_SCROLL(layout::osc3AmId, SynthFrame::OnOsc3Am)
    EVT_COMMAND_SCROLL(layout::osc4AmId, SynthFrame::OnOsc4Am)
    EVT_COMMAND_SCROLL(layout::amOsc1AmpId, SynthFrame::OnAmOsc1Amp)
    EVT_COMMAND_SCROLL(layout::amOsc2AmpId, SynthFrame::OnAmOsc2Amp)
    EVT_COMMAND_SCROLL(layout::amOsc1FreqId, SynthFrame::OnAmOsc1Freq)
    EVT_COMMAND_SCROLL(layout::amOsc2FreqId, SynthFrame::OnAmOsc2Freq)
    EVT_COMMAND_SCROLL(layout::osc1FmId, SynthFrame::OnOsc1Fm)
    EVT_COMMAND_SCROLL(layout::osc2FmId, SynthFrame::OnOsc2Fm)
    EVT_COMMAND_SCROLL(layout::osc3FmId, SynthFrame::OnOsc3Fm)
    EVT_COMMAND_SCROLL(layout::osc4FmId, SynthFrame::OnOsc4Fm)
    EVT_COMMAND_SCROLL(layout::fmOsc1AmpId, SynthFrame::OnFmOsc1Amp)
    EVT_COMMAND_SCROLL(layout::fmOsc2AmpId, SynthFrame::OnFmOsc2Amp)
    EVT_COMMAND_SCROLL(layout::fmOsc1FreqId, SynthFrame::OnFmOsc1Freq)
    EVT_COMMAND_SCROLL(layout::fmOsc2FreqId, SynthFrame::OnFmOsc2Freq)
    EVT_COMMAND_SCROLL(layout::osc1EnvId, SynthFrame::OnOsc1Env)
    EVT_COMMAND_SCROLL(layout::osc2EnvId, SynthFrame::OnOsc2Env)
    EVT_COMMAND_SCROLL(layout::osc3EnvId, SynthFrame::OnOsc3Env)
    EVT_COMMAND_SCROLL(layout::osc4EnvId, SynthFrame::OnOsc4Env)
    EVT_COMMAND_SCROLL(layout::envTime1Id, SynthFrame::OnEnvTime1)
    EVT_COMMAND_SCROLL(layout::envTime2Id, SynthFrame::OnEnvTime2)
    EVT_COMMAND_SCROLL(layout::envTime34Id, SynthFrame::OnEnvTime34)
    EVT_COMMAND_SCROLL(layout::envTime5Id, SynthFrame::OnEnvTime5)
    EVT_COMMAND_SCROLL(layout::envTime6Id, SynthFrame::OnEnvTime6)
    EVT_COMMAND_SCROLL(layout::envMidLevelId, SynthFrame::OnEnvMidLevel)
wxEND_EVENT_TABLE()
    // clang-format on
