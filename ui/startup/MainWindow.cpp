#include "MainWindow.h"

#include <wx/statusbr.h>

SynthFrame* openMainWindow(const wxString& statusText, AudioBackend* audio, MessageSink* messages) {
    auto* frame = new SynthFrame(mainWindowTitle, mainWindowX, mainWindowY, mainWindowWidth,
                                 mainWindowHeight, audio, messages);
    frame->CreateStatusBar(1, wxST_SIZEGRIP, 0, wxStatusLineNameStr);
    frame->SetStatusText(statusText, 0);
    // No parent, so this centres on the screen and replaces the first position.
    frame->Centre(wxBOTH);
    frame->Show(true);
    return frame;
}
