#pragma once

#include "audio/AudioStreamControl.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

class ProgramRestart;

// Watches the window's stream a few times a second while it should be playing, and when the
// stream is lost says so in one "PortAudio Error" box that offers to start the program anew,
// with the current sound and the same device row, so that sound comes back and nothing is lost.
// The window closes only once the new program has read the sound; until then it works as
// before, and if the new program ends first it stays and says why.
class StreamLossMonitor {
  public:
    // How often a playing stream is looked at, and a restarted program while it starts.
    static constexpr int checkIntervalMs = 100;
    // The status bar while the new program starts.
    static constexpr const char* restartingText =
        "Restarting: this window closes once the new one has the sound";
    // What the box says.
    static constexpr const char* lossText =
        "The audio device stopped responding. Sound needs a restart of the program.\n\n"
        "Restart now? The current sound and the selected device are kept.";

    // What the box asks after saying why, for every cause.
    static constexpr const char* restartQuestion =
        "Restart now? The current sound and the selected device are kept.";
    // What the box says for the audio control's loss cause: lossText for a lost stream.
    static std::string boxText(const AudioStreamControl& audio);

    // What a restart hands the new program: the sound as a sound file's text, and the name of
    // the selected device row (empty for none).
    struct Handover {
        std::string soundText;
        std::string deviceName;
    };

    // Watches audio, the stream control of window, which carries the boxes and the status and
    // closes once the new program has the sound that handover gives; both must outlive this.
    StreamLossMonitor(AudioStreamControl& audio, wxFrame& window,
                      std::function<Handover()> handover);
    StreamLossMonitor(const StreamLossMonitor&) = delete;
    StreamLossMonitor& operator=(const StreamLossMonitor&) = delete;
    ~StreamLossMonitor();

    // Watches while a stream plays and rests otherwise; call after every Start and Stop.
    void follow();
    // Called with true just before the new program starts, so that what it opens by name (the
    // MIDI ports) is free for it, and with false when it failed and this window stays.
    void aroundRestart(std::function<void(bool starting)> handler) { restarting = std::move(handler); }

  private:
    void onTick(wxTimerEvent& event);
    // The box; on "Restart", the new program.
    void offerRestart();
    // Closes the window once the new program has read the sound, or tells why it did not.
    void onRestartTick(wxTimerEvent& event);
    void tellRestartFailure(const std::string& why);

    AudioStreamControl& audio;
    wxFrame& window;
    std::function<Handover()> handover;
    wxTimer timer;
    bool offering = false;
    std::unique_ptr<ProgramRestart> restart;
    std::function<void(bool)> restarting;
    wxTimer restartTimer;
    wxString statusBeforeRestart;
};
