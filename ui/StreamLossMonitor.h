#pragma once

#include "AudioStreamControl.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <optional>
#include <string>

// Watches the window's stream a few times a second while it should be playing, and when the
// stream is lost says so in one "PortAudio Error" box that offers to start the program anew,
// with the current sound and the same device row, so that sound comes back and nothing is lost.
class StreamLossMonitor {
  public:
    // How often a playing stream is looked at.
    static constexpr int checkIntervalMs = 100;
    // What the box says.
    static constexpr const char* lossText =
        "The audio device stopped responding. Sound needs a restart of the program.\n\n"
        "Restart now? The current sound and the selected device are kept.";

    // Starts the program anew with the window's sound and device row; why it could not, or
    // nothing when the new program runs.
    using Restart = std::function<std::optional<std::string>()>;

    // Watches audio, the stream control of the window, which carries the boxes and closes once
    // restart has started the new program; both must outlive this.
    StreamLossMonitor(AudioStreamControl& audio, wxWindow& window, Restart restart);
    StreamLossMonitor(const StreamLossMonitor&) = delete;
    StreamLossMonitor& operator=(const StreamLossMonitor&) = delete;
    ~StreamLossMonitor();

    // Watches while a stream plays and rests otherwise; call after every Start and Stop.
    void follow();

  private:
    void onTick(wxTimerEvent& event);
    // The box; on "Restart", the new program and the window's close.
    void offerRestart();

    AudioStreamControl& audio;
    wxWindow& window;
    Restart restart;
    wxTimer timer;
    bool offering = false;
};
