#pragma once

#include <wx/button.h>

// Presses button as a click does: its command event through its own handler.
inline void click(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}
