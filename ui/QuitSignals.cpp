#include "QuitSignals.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace {

int wakeUp[2] = {-1, -1};

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request to close. Kept in a variable: with _FORTIFY_SOURCE
    // write's result may not be dropped by a cast alone.
    const ssize_t written = ::write(wakeUp[1], &byte, 1);
    static_cast<void>(written);
    errno = saved;
}

// On the event loop.
void closeWindows(wxApp& app) {
    // A chooser open in front of the window would hold the close up behind it.
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog != nullptr && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    }
    if (wxWindow* top = app.GetTopWindow()) {
        top->Close(true);
    } else {
        app.ExitMainLoop();
    }
}

bool ignored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

void QuitSignals::install(wxApp& app) {
    if (wakeUp[0] >= 0) return;
    if (::pipe2(wakeUp, O_CLOEXEC) != 0) return;
    ::fcntl(wakeUp[1], F_SETFL, O_NONBLOCK);
    std::thread([&app] {
        char byte = 0;
        for (;;) {
            const ssize_t got = ::read(wakeUp[0], &byte, 1);
            if (got == 1) {
                app.CallAfter([&app] { closeWindows(app); });
            } else if (got == 0 || errno != EINTR) {
                return;
            }
        }
    }).detach();
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (!ignored(signal)) sigaction(signal, &action, nullptr);
    }
}
