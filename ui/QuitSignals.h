#pragma once

#include <wx/app.h>

// SIGTERM, SIGINT and SIGHUP (a session's end, Ctrl-C, a closed terminal) close the window as
// its close button does, through the event loop: a save under way completes or removes what it
// began, the sound stops, and the program exits 0. Boxes, choosers and menus open in front of
// the window (a box at start-up too) are answered as their close button does, and the window
// closes once their code has returned to the main loop. A signal ignored when the program
// started (nohup) stays ignored.
//
// The handler only writes a byte to a pipe; a small thread waiting on the pipe hands the close
// to the GUI thread, and touches no window itself.
class QuitSignals {
  public:
    // Installs the handling for app, whose loop does the close; call once the top window exists.
    // Later calls do nothing.
    static void install(wxApp& app);
};
