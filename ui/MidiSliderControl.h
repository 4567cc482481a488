#pragma once

#include "audio/MessageSink.h"
#include "midi/MidiControlHandoff.h"
#include "midi/MidiControlMap.h"
#include "midi/MidiInput.h"
#include "midi/MidiMapFile.h"
#include "ui/PromptGuiCall.h"

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/slider.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The window's side of MIDI control. MIDI messages arrive on the inputs' threads and only go as
// far as the handoff's atomic slots; the first of a burst wakes the GUI thread once (through the
// input's helper thread), which takes the newest position of every slider and moves it as a hand
// does: the slider's value, then the scroll event that the frame's table sends to the slider's
// own handler, which stores position x scale. Nothing runs while nothing arrives, and a flood of
// messages costs the window at most one move per slider per wake-up. When the JACK server stops
// or comes back, the status bar says so and the sliders' menus show it.
//
// Each slider's right-click menu learns a control ("Learn MIDI control": the next control that
// moves becomes this slider's, on its channel), forgets it ("Forget MIDI control") and shows the
// binding. Escape, or choosing Learn again, cancels a learn. Every change of a binding is saved
// to the map file at once, over what the file holds then: another window's changes are taken
// in, not undone.
class MidiSliderControl : public wxEvtHandler {
  public:
    // Caption of the boxes about the map file.
    static constexpr const char* caption = "MIDI map";
    // Menu texts.
    static constexpr const char* learnText = "Learn MIDI control";
    static constexpr const char* forgetText = "Forget MIDI control";

    // Reads the map at mapPath (tells `messages` once, after the window shows, which lines were
    // wrong) and, with openInput, opens the MIDI inputs once the event loop runs. The frame and
    // the sliders must outlive this object.
    MidiSliderControl(wxFrame& frame, const std::array<wxSlider*, parameterCount>& sliders,
                      MessageSink& messages, std::string mapPath, bool openInput);
    ~MidiSliderControl() override;

    // The line of a slider's menu that shows its binding, e.g. "MIDI: CC 14, every channel",
    // with the JACK input's own port when there is one (", input Brenlow Synth-01:midi_in").
    std::string bindingLine(std::size_t row) const;
    // Starts learning a control for slider `row`; learning for it already, cancels instead.
    void learn(std::size_t row);
    // Ends a learn without binding anything.
    void cancelLearn();
    // Slider `row` listens to no control from now on; saved.
    void forget(std::size_t row);
    // Before the inputs open: notes go to `inbox`, except the note controls a slider is bound
    // to; `notesBegan` runs on the input's helper thread when a note-on switched to notes.
    void playNotes(NoteInbox& noteInbox, std::function<void()> began);
    // Items that others add below the slider menu's own; their choice reaches the frame as a
    // menu event.
    void addMenuItems(std::function<void(wxMenu&)> items) { moreItems = std::move(items); }
    // Moves the sliders to the positions the handoff holds and completes a learn; the work of
    // a wake-up, public for tests.
    void deliverPending();
    // Any thread: deliverPending runs at the GUI's next turn.
    void wake();
    // Tells the user what the JACK port does now: the status bar when it stopped or came back,
    // the sliders' menus from now on.
    void showJackState(MidiInput::JackState state);
    // Called on the GUI thread each time the JACK port is opened on a server.
    void onJackJoined(std::function<void()> handler) { jackJoined = std::move(handler); }
    // Closes the MIDI inputs, so that their port names are free for another program (a restart
    // of this one); reopenInputs opens them again if this window stays.
    void closeInputs() { midiInput.reset(); }
    void reopenInputs();
    // Status bar texts.
    static constexpr const char* jackStoppedText =
        "MIDI: the JACK server has stopped; MIDI through JACK comes back when a server starts";
    static constexpr const char* jackJoinedText = "MIDI: connected to the JACK server";

    // The slider being learnt for, if any.
    std::optional<std::size_t> learning() const { return learningRow; }
    const MidiControlMap& map() const { return controls; }
    MidiControlHandoff& handoff() { return inbox; }
    const MidiInput* input() const { return midiInput.get(); }
    const MidiMapFile& mapFile() const { return file; }

  private:
    void openInput();
    void showMenu(std::size_t row);
    void onCharHook(wxKeyEvent& event);
    void moveSlider(std::size_t row, int position);
    // Binds slider `row` to `binding` (none: forgets it) in the file and here.
    void changed(std::size_t row, const std::optional<MidiBinding>& binding);
    void showStatus(const wxString& text);
    void restoreStatus();

    wxFrame& frame;
    const std::array<wxSlider*, parameterCount> sliders;
    MessageSink& messages;
    MidiMapFile file;
    MidiControlMap controls;
    // Declared before the input, which delivers into it until it is closed.
    MidiControlHandoff inbox;
    // Declared before the input, which calls it until it is closed.
    PromptGuiCall delivery{[this] { deliverPending(); }};
    std::unique_ptr<MidiInput> midiInput;
    MidiInput::JackState jackState = MidiInput::JackState::NoServer;
    std::optional<std::size_t> learningRow;
    // The status text a learn replaced, put back when it ends.
    std::optional<wxString> statusBeforeLearn;
    bool toldSaveFailure = false;
    std::function<void()> jackJoined;
    // Whether the inputs were to be opened at all.
    bool inputWanted = false;
    NoteInbox* notes = nullptr;
    std::function<void()> notesBegan;
    std::function<void(wxMenu&)> moreItems;
};
