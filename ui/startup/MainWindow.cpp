#include "ui/startup/MainWindow.h"

#include "ui/ClientAreaFloor.h"

#include <wx/statusbr.h>

SynthFrame* openMainWindow(const wxString& statusText, AudioBackend* audio, MessageSink* messages) {
    auto* frame = new SynthFrame(mainWindowTitle, mainWindowX, mainWindowY, mainWindowWidth,
                                 mainWindowHeight, audio, messages);
    frame->CreateStatusBar(1, wxST_SIZEGRIP, 0, wxStatusLineNameStr);
    frame->SetStatusText(statusText, 0);
    // The size asked for is the window's outer size; where the title bar and shadow come out of
    // it (GTK's own decorations under Wayland), the client area grows to what the controls need.
    const wxSize needed = frame->neededClientSize();
    if (needed != wxSize(0, 0)) ClientAreaFloor::install(*frame, needed);
    // No parent, so this centres on the screen and replaces the first position.
    frame->Centre(wxBOTH);
    frame->Show(true);
    return frame;
}
