#include "ui/QuitSignals.h"

#include "ui/OpenBoxes.h"

#include <glib.h>
#include <wx/window.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace {

int wakeUp[2] = {-1, -1};
wxApp* quitting = nullptr;
// Whether a quit waits for the boxes in front of the window to go.
bool waiting = false;

// How often a quit looks again whether what was open has gone.
constexpr guint recheckMs = 20;

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request to close. Kept in a variable: with _FORTIFY_SOURCE
    // write's result may not be dropped by a cast alone.
    const ssize_t written = ::write(wakeUp[1], &byte, 1);
    static_cast<void>(written);
    errno = saved;
}

// On the GUI thread, in whatever loop runs: a box's, a menu's, or the main one. The window is
// closed only from the main loop once nothing is open in front of it: closed under a box, it
// would be deleted while the code that opened the box still uses it.
gboolean quitStep(gpointer) {
    if (OpenBoxes::closeAll() || OpenBoxes::nested()) {
        waiting = true;
        g_timeout_add(recheckMs, quitStep, nullptr);
        return G_SOURCE_REMOVE;
    }
    waiting = false;
    if (wxWindow* top = quitting->GetTopWindow()) top->Close(true);
    // The closed window is deleted in the toolkit's idle time, which after a box's or a menu's
    // loop may not come again; the loop's end deletes it too.
    quitting->ExitMainLoop();
    return G_SOURCE_REMOVE;
}

// On the GUI thread: a signal while a quit already waits adds nothing to it.
gboolean quitAsked(gpointer) {
    if (!waiting) quitStep(nullptr);
    return G_SOURCE_REMOVE;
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
    quitting = &app;
    std::thread([] {
        char byte = 0;
        for (;;) {
            const ssize_t got = ::read(wakeUp[0], &byte, 1);
            if (got == 1) {
                // GLib's default context, not the toolkit's queue: a box before the main loop
                // starts (a sound file at start-up) runs GLib's loop, and the toolkit's queued
                // calls wait for its own.
                g_idle_add_full(G_PRIORITY_DEFAULT, quitAsked, nullptr, nullptr);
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
