#pragma once

#include <wx/app.h>

// SIGTERM, SIGINT and SIGHUP (a session's end, Ctrl-C, a closed terminal) close the window as
// its close button does, through the event loop: a save under way completes or removes what it
// began, the sound stops, and the program exits 0. A signal ignored when the program started
// (nohup) stays ignored.
class QuitSignals {
  public:
    // Installs the handling on app, whose loop runs it; call once the top window exists.
    static void install(wxApp& app);
};
