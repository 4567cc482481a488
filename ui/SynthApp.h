#pragma once

#include <wx/app.h>

#include <string>

// The application object: picks a status title at random and opens the main window.
class SynthApp : public wxApp {
  public:
    // Runs before the toolkit initialises: starts the audio library's initialisation alongside.
    SynthApp();
    // Nothing of its own to release.
    ~SynthApp() override;

    // Opens the main window with a random title in its status bar, and the sound file given
    // to openAtStart, if any; always true.
    bool OnInit() override;

    // The sound file the window loads when it opens (FILE on the command line); empty for none.
    static void openAtStart(const std::string& path);
};
