#include "QuitSignals.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <csignal>

namespace {

// Run by the toolkit from its loop, not in the signal's context.
void quit(int) {
    // A chooser open in front of the window would hold the close up behind it.
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog != nullptr && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    }
    if (wxWindow* top = wxTheApp->GetTopWindow()) {
        top->Close(true);
    } else {
        wxTheApp->ExitMainLoop();
    }
}

bool ignored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

void QuitSignals::install(wxApp& app) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (!ignored(signal)) app.SetSignalHandler(signal, &quit);
    }
}
