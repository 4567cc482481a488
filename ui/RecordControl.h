#pragma once

#include "audio/AudioStreamControl.h"
#include "audio/MessageSink.h"
#include "audio/RecordingTap.h"
#include "audio/RecordingWriter.h"

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <memory>
#include <string>

// "Record": what the window plays, sample for sample as the stream's callback renders it, into a
// WAV file of 32-bit float samples at the stream's rate (synth-render's format). Ctrl+R and the
// window's background menu start it while audio plays, after a chooser for the file, and stop
// it; Stop Audio and closing the window stop it too. The status bar says while it records, and
// then what was recorded where, and how much was lost if the disk could not keep up.
class RecordControl : public wxEvtHandler {
  public:
    // Menu texts, before and during a recording.
    static constexpr const char* recordItemText = "&Record to WAV...\tCtrl+R";
    static constexpr const char* stopItemText = "Stop &Recording\tCtrl+R";
    // Title of the file chooser.
    static constexpr const char* chooserTitle = "Record to WAV";
    // Caption of the box that tells a recording that could not be made or saved.
    static constexpr const char* failedCaption = "Cannot Record";
    // Status bar text for Record while nothing plays.
    static constexpr const char* nothingPlaysText =
        "Nothing is playing: Start Audio first, then Record (Ctrl+R)";
    // Frames the ring between the callback and the writer holds: over ten seconds of sound.
    static constexpr std::size_t ringFrames = 1 << 19;

    // Binds the menu item on frame; all three must outlive this. The stream control is told to
    // hand what it plays to this control's tap.
    RecordControl(wxFrame& frame, AudioStreamControl& audio, MessageSink& messages);
    // A recording still running is ended and its file put in place; the stream must have
    // stopped.
    ~RecordControl() override;
    RecordControl(const RecordControl&) = delete;
    RecordControl& operator=(const RecordControl&) = delete;

    // The menu item's identifier, which Ctrl+R sends.
    static int itemId();
    // Adds the item to a menu: Record, or Stop Recording while recording.
    void appendItem(wxMenu& menu) const;
    // The command: stops a recording, or, while audio plays, asks for a file and records to it.
    void toggle();
    // Records to path from the next callback on; a box tells why it cannot. Returns whether it
    // records.
    bool recordTo(const std::string& path);
    // Ends the recording with the callback that comes next (or now, when none comes); the
    // status bar tells once the file is in place.
    void stop();
    // The stream has stopped: the recording ends with the last frames it played.
    void streamStopped();
    // Waits until the file of a recording that has ended is in place and tells it.
    void finish();

    bool recording() const { return writer != nullptr; }
    // Status bar text for a recording of frames frames at rate into the file named name, lost
    // frames lost.
    static wxString recordedText(const std::string& name, std::uint64_t frames,
                                 std::uint64_t lost, double rate);

  private:
    void onMenu(wxCommandEvent& event);
    void onTick(wxTimerEvent& event);
    // Tells what came of the recording and lets the writer go; tell: in a box on failure.
    void conclude(bool tell);
    void setStatus(const wxString& text);

    wxFrame& frame;
    AudioStreamControl& audio;
    MessageSink& messages;
    RecordingTap tap{ringFrames};
    std::unique_ptr<RecordingWriter> writer;
    double writerRate = AudioStreamControl::sampleRate;
    wxTimer timer;
    // Where the chooser starts: the folder of the last recording.
    std::string lastFolder;
};
