#pragma once

#include "notes/NoteInbox.h"
#include "ui/PromptGuiCall.h"

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>

// How the window plays, where the user sees and changes it. The window starts with the drone;
// the first note-on from MIDI switches it to notes, and the status bar says so. The window's
// background menu and every slider's menu offer both ("Play the drone", "Play notes from MIDI");
// a choice there holds until the next choice (a note then switches nothing). The mode is how the
// sound is played, not the sound: a saved sound does not keep it.
class PlayModeControl : public wxEvtHandler {
  public:
    // Menu texts.
    static constexpr const char* droneItemText = "Play the drone";
    static constexpr const char* notesItemText = "Play notes from MIDI";
    // Status bar texts.
    static constexpr const char* notesStatusText =
        "Playing notes from MIDI (right-click to go back to the drone)";
    static constexpr const char* droneStatusText =
        "Playing the drone; MIDI notes are not heard (right-click to play notes)";

    // Binds the two menu items on frame; both arguments must outlive this.
    PlayModeControl(wxFrame& frame, NoteInbox& inbox);
    ~PlayModeControl() override;
    PlayModeControl(const PlayModeControl&) = delete;
    PlayModeControl& operator=(const PlayModeControl&) = delete;

    // Adds the two items to a menu, the mode in force checked. A choice in a popup menu reaches
    // the frame as a menu event with the item's identifier.
    void appendItems(wxMenu& menu) const;
    // The user's choice.
    void choose(PlayMode mode);
    // Any thread: a note-on has switched the mode; the status bar says so at the GUI's next turn.
    void notesBegan() { shown.request(); }

    PlayMode mode() const { return inbox.playMode().mode(); }
    // The identifiers of the two items.
    static int droneItemId();
    static int notesItemId();

  private:
    void onMenu(wxCommandEvent& event);
    void showMode();

    wxFrame& frame;
    NoteInbox& inbox;
    PromptGuiCall shown{[this] { showMode(); }};
};
