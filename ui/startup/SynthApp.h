#pragma once

#include "ui/startup/LaunchOptions.h"

#include <wx/app.h>

// The application object: picks a status title at random and opens the main window.
class SynthApp : public wxApp {
  public:
    // Runs before the toolkit initialises: starts the audio library's initialisation alongside.
    SynthApp();
    // Nothing of its own to release.
    ~SynthApp() override;

    // Connects to the display; without one says so in one line on standard error instead of the
    // toolkit's own message, and fails.
    bool Initialize(int& argc, wxChar** argv) override;

    // Opens the main window with a random title in its status bar, and the sound and device row
    // given to openWith; always true.
    bool OnInit() override;

    // An exception that an event handler let out is told in a box; the window stays.
    bool OnExceptionInMainLoop() override;

    // The sound files and device row the window opens with; call before the toolkit starts.
    static void openWith(const LaunchRequest& request);

    // Whether the toolkit found no display to open the window on.
    static bool displayMissing();
};
