#include "ui/MidiSliderControl.h"

#include "process/AudioLibraryChatter.h"
#include "ui/BoxText.h"
#include "ui/slider/SliderReadout.h"

#include <wx/menu.h>
#include <wx/statusbr.h>

#include <numeric>

namespace {

enum MenuId : int { bindingLineId = wxID_HIGHEST + 1, learnId, forgetId };

} // namespace

MidiSliderControl::MidiSliderControl(wxFrame& frame,
                                     const std::array<wxSlider*, parameterCount>& sliders,
                                     MessageSink& messages, std::string mapPath, bool openInput)
    : frame(frame), sliders(sliders), messages(messages), file(std::move(mapPath)),
      controls(file.load()) {
    inbox.publish(controls);
    for (std::size_t row = 0; row < sliders.size(); ++row) {
        sliders[row]->Bind(wxEVT_CONTEXT_MENU, [this, row](wxContextMenuEvent&) { showMenu(row); });
    }
    frame.Bind(wxEVT_CHAR_HOOK, &MidiSliderControl::onCharHook, this);
    if (!file.problems().empty()) {
        // Once the window shows, so that the box has it to sit on.
        CallAfter([this] {
            // The copy is promised only where there is a file to keep.
            const std::string keptAside =
                file.willKeepAside()
                    ? "The file is kept aside, with \".bad\" added to its name, before a "
                      "learnt or forgotten control replaces it."
                    : "";
            if (file.unreadable()) {
                this->messages.showMessage("The MIDI map could not be read; the controls out of "
                                           "the box apply:\n\n" +
                                               file.problems().front() +
                                               (keptAside.empty() ? "" : "\n\n" + keptAside),
                                           caption);
                return;
            }
            this->messages.showMessage(
                "These lines of the MIDI map were not understood and are left out; the rest "
                "applies:\n\n" +
                    BoxText::fewOf(file.problems()) + (keptAside.empty() ? "" : "\n" + keptAside),
                caption);
        });
    }
    // After start-up, so that looking for a JACK server never delays the window.
    inputWanted = openInput;
    if (openInput) CallAfter([this] { this->openInput(); });
}

void MidiSliderControl::reopenInputs() {
    if (inputWanted && !midiInput) openInput();
}

MidiSliderControl::~MidiSliderControl() {
    // Closed first: no message reaches the handoff once the sliders start to go.
    midiInput.reset();
    frame.Unbind(wxEVT_CHAR_HOOK, &MidiSliderControl::onCharHook, this);
}

void MidiSliderControl::openInput() {
    // ALSA and libjack write to stderr on their own unless told not to; the setting is process
    // wide and the audio library's rule for it (SYNTH_AUDIO_DEBUG) applies to MIDI too.
    AudioLibraryChatter::quietUnlessDebugging();
    // The helper thread only queues calls; this object outlives the input, which ends it.
    midiInput = std::make_unique<MidiInput>(
        [this](const ControlChange& change) { return inbox.receive(change); },
        [this] { wake(); },
        [this] {
            CallAfter([this] {
                if (midiInput) showJackState(midiInput->jackState());
            });
        });
    if (notes != nullptr) {
        midiInput->playNotes(
            *notes, [this](const ControlChange& change) { return inbox.claims(change); },
            notesBegan);
    }
    midiInput->open();
}

void MidiSliderControl::playNotes(NoteInbox& noteInbox, std::function<void()> began) {
    notes = &noteInbox;
    notesBegan = std::move(began);
}

void MidiSliderControl::wake() {
    delivery.request();
}

void MidiSliderControl::showJackState(MidiInput::JackState state) {
    if (state == jackState) return;
    jackState = state;
    if (state == MidiInput::JackState::Joined && jackJoined) jackJoined();
    const char* text = state == MidiInput::JackState::ServerStopped ? jackStoppedText
                       : state == MidiInput::JackState::Joined      ? jackJoinedText
                                                                    : nullptr;
    if (text == nullptr) return;
    // While a learn shows its words, the news waits under them.
    if (statusBeforeLearn) {
        statusBeforeLearn = text;
        return;
    }
    if (wxStatusBar* bar = frame.GetStatusBar()) bar->SetStatusText(text, 0);
}

std::string MidiSliderControl::bindingLine(std::size_t row) const {
    if (learningRow == row) return "MIDI: move a control to bind it (Escape cancels)";
    const std::optional<MidiBinding>& binding = controls.binding(row);
    std::string line = "MIDI: " + (binding ? binding->describe() : std::string("no control"));
    if (jackState == MidiInput::JackState::ServerStopped) {
        line += " (the JACK server has stopped; waiting for one)";
    } else if (midiInput && !midiInput->isOpen()) {
        line += " (no MIDI input is open)";
    }
    // Two windows' JACK inputs differ by a number only; each menu names its own.
    if (midiInput) {
        if (const std::string port = midiInput->jackPort(); !port.empty())
            line += ", input " + port;
    }
    return line;
}

void MidiSliderControl::showMenu(std::size_t row) {
    wxMenu menu;
    menu.Append(bindingLineId, wxString::FromUTF8(bindingLine(row)))->Enable(false);
    menu.AppendSeparator();
    menu.AppendCheckItem(learnId, learnText)->Check(learningRow == row);
    menu.Append(forgetId, forgetText)->Enable(controls.binding(row).has_value());
    if (moreItems) {
        menu.AppendSeparator();
        moreItems(menu);
    }
    wxSlider* slider = sliders[row];
    // A tooltip left showing, or one that appears while the pointer rests on the slider, would
    // cover the menu's first lines, "Learn MIDI control" among them; it comes back afterwards.
    slider->UnsetToolTip();
    const int chosen = slider->GetPopupMenuSelectionFromUser(menu);
    SliderReadout::refresh(*slider);
    switch (chosen) {
    case learnId:
        learn(row);
        break;
    case forgetId:
        forget(row);
        break;
    case wxID_NONE:
        break;
    default: {
        // Another's item: the frame handles it as it handles the background menu's.
        wxCommandEvent chosenItem(wxEVT_MENU, chosen);
        chosenItem.SetEventObject(&frame);
        frame.ProcessWindowEvent(chosenItem);
        break;
    }
    }
}

void MidiSliderControl::learn(std::size_t row) {
    if (learningRow == row) {
        cancelLearn();
        return;
    }
    learningRow = row;
    inbox.startLearning(row);
    const std::string_view label = parameterTable[row].label;
    showStatus("Move a control on the MIDI controller for \"" +
               wxString::FromUTF8(label.data(), label.size()) + "\"; Escape cancels");
}

void MidiSliderControl::cancelLearn() {
    if (!learningRow) return;
    inbox.stopLearning();
    learningRow.reset();
    restoreStatus();
}

void MidiSliderControl::forget(std::size_t row) {
    if (learningRow == row) cancelLearn();
    changed(row, std::nullopt);
}

void MidiSliderControl::deliverPending() {
    // Before taking: a message from now on wakes the GUI again.
    inbox.beginTaking();
    if (learningRow) {
        if (const std::optional<ControlChange> learnt = inbox.learnt()) {
            const std::size_t row = *learningRow;
            learningRow.reset();
            restoreStatus();
            // Published before the learning stops: until then the handoff routes as this map
            // does, so no message in between reaches the control's old owner.
            changed(row, MidiBinding{learnt->controller, learnt->channel});
            inbox.stopLearning();
            moveSlider(row, sliderPositionForValue(learnt->value));
        }
    }
    for (std::size_t row = 0; row < sliders.size(); ++row) {
        if (const std::optional<int> position = inbox.takePosition(row)) {
            moveSlider(row, *position);
        }
    }
}

void MidiSliderControl::moveSlider(std::size_t row, int position) {
    wxSlider* slider = sliders[row];
    slider->SetValue(position);
    // What the toolkit sends when a hand moves the slider: a scroll event, which the frame's
    // table gives to the slider's handler, then the slider-updated event.
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), position, wxHORIZONTAL);
    scroll.SetEventObject(slider);
    slider->HandleWindowEvent(scroll);
    wxCommandEvent updated(wxEVT_SLIDER, slider->GetId());
    updated.SetInt(position);
    updated.SetEventObject(slider);
    slider->HandleWindowEvent(updated);
    // SetValue told the readout before the handler stored the new value; a tooltip already
    // showing takes the stored one now.
    SliderReadout::refresh(*slider);
}

void MidiSliderControl::changed(std::size_t row, const std::optional<MidiBinding>& binding) {
    // The file's bindings as another window may have left them, with this one changed.
    const std::optional<std::string> failure = file.change(row, binding, controls);
    inbox.publish(controls);
    if (failure) {
        if (toldSaveFailure) return;
        toldSaveFailure = true;
        messages.showMessage("The MIDI map could not be saved:\n\n" + *failure +
                                 "\n\nThe change holds until the synthesizer closes.",
                             caption);
    }
}

void MidiSliderControl::onCharHook(wxKeyEvent& event) {
    if (learningRow && event.GetKeyCode() == WXK_ESCAPE) {
        cancelLearn();
        return;
    }
    event.Skip();
}

void MidiSliderControl::showStatus(const wxString& text) {
    wxStatusBar* bar = frame.GetStatusBar();
    if (bar == nullptr) return;
    if (!statusBeforeLearn) statusBeforeLearn = bar->GetStatusText(0);
    bar->SetStatusText(text, 0);
}

void MidiSliderControl::restoreStatus() {
    wxStatusBar* bar = frame.GetStatusBar();
    if (bar != nullptr && statusBeforeLearn) bar->SetStatusText(*statusBeforeLearn, 0);
    statusBeforeLearn.reset();
}
