#pragma once

#include <wx/app.h>

// The application object: picks a status title at random and opens the main window.
class SynthApp : public wxApp {
  public:
    // Runs before the toolkit initialises: starts the audio library's initialisation alongside.
    SynthApp();
    // Nothing of its own to release.
    ~SynthApp() override;

    // Opens the main window with a random title in its status bar; always true.
    bool OnInit() override;
};
