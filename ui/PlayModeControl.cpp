/*
 * Offers drone or notes in menus and shows the choice in the status bar. The mode itself is kept
 * behind the inbox: choose sets it there, and the menu marks and the status text are read from it
 * each time, so a switch made by a note shows as well.
 */
#include "ui/PlayModeControl.h"

#include <wx/statusbr.h>

namespace {

// Above the slider menus' own items (wxID_HIGHEST + 1 to + 3).
enum : int { droneId = wxID_HIGHEST + 20, notesId };

} // namespace

int PlayModeControl::droneItemId() {
    return droneId;
}

int PlayModeControl::notesItemId() {
    return notesId;
}

PlayModeControl::PlayModeControl(wxFrame& frame, NoteInbox& inbox) : frame(frame), inbox(inbox) {
    frame.Bind(wxEVT_MENU, &PlayModeControl::onMenu, this, droneId);
    frame.Bind(wxEVT_MENU, &PlayModeControl::onMenu, this, notesId);
}

PlayModeControl::~PlayModeControl() {
    frame.Unbind(wxEVT_MENU, &PlayModeControl::onMenu, this, droneId);
    frame.Unbind(wxEVT_MENU, &PlayModeControl::onMenu, this, notesId);
}

void PlayModeControl::appendItems(wxMenu& menu) const {
    menu.AppendRadioItem(droneId, droneItemText)->Check(mode() == PlayMode::drone);
    menu.AppendRadioItem(notesId, notesItemText)->Check(mode() == PlayMode::notes);
}

void PlayModeControl::choose(PlayMode chosen) {
    inbox.playMode().choose(chosen);
    showMode();
}

void PlayModeControl::onMenu(wxCommandEvent& event) {
    // Only the two bound identifiers arrive here, so whatever is not notesId is the drone's.
    choose(event.GetId() == notesId ? PlayMode::notes : PlayMode::drone);
}

void PlayModeControl::showMode() {
    wxStatusBar* bar = frame.GetStatusBar();
    if (bar == nullptr) return;
    bar->SetStatusText(mode() == PlayMode::notes ? notesStatusText : droneStatusText, 0);
}
