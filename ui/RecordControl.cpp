/*
 * Records the playing stream to a file the user chooses, with the progress in the status bar. The
 * audio side fills the tap, a RecordingWriter takes the frames from it, and a timer on the GUI
 * thread follows both. A set writer marks a recording from recordTo until conclude, so it stays
 * set while a stopped recording is still being finished. Stopping only ends the tap; a later tick
 * sees the writer finished and concludes.
 */
#include "ui/RecordControl.h"

#include "ui/LaunchFolder.h"

#include <wx/filedlg.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

// Above the play mode's items (wxID_HIGHEST + 20, + 21).
enum : int { recordId = wxID_HIGHEST + 30 };

// How often the status bar follows a recording.
constexpr int tickMs = 250;

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The rate is in frames per second: 66150 frames at 44100 read "1.5 s".
wxString seconds(std::uint64_t frames, double rate) {
    return wxString::Format("%.1f s", static_cast<double>(frames) / rate);
}

} // namespace

int RecordControl::itemId() {
    return recordId;
}

RecordControl::RecordControl(wxFrame& frame, AudioStreamControl& audio, MessageSink& messages)
    : frame(frame), audio(audio), messages(messages), timer(this) {
    audio.recordInto(&tap);
    frame.Bind(wxEVT_MENU, &RecordControl::onMenu, this, recordId);
    Bind(wxEVT_TIMER, &RecordControl::onTick, this);
}

RecordControl::~RecordControl() {
    frame.Unbind(wxEVT_MENU, &RecordControl::onMenu, this, recordId);
    // A recording under way is still brought to its end, but a failure shows no box. The audio
    // lets go of the tap last, before the tap goes with this object.
    if (writer) {
        tap.endNow();
        conclude(false);
    }
    audio.recordInto(nullptr);
}

void RecordControl::appendItem(wxMenu& menu) const {
    menu.Append(recordId, recording() ? stopItemText : recordItemText);
}

void RecordControl::onMenu(wxCommandEvent&) {
    toggle();
}

void RecordControl::toggle() {
    if (writer) {
        stop();
        return;
    }
    if (!audio.watching()) {
        setStatus(nothingPlaysText);
        return;
    }
    // The folder of the last recording comes first, then the start folder, and the home folder if
    // both are empty.
    const std::string folder = lastFolder.empty() ? chooserFolderAtStart() : lastFolder;
    wxFileDialog chooser(&frame, chooserTitle,
                         folder.empty() ? wxGetHomeDir() : wxString(folder.c_str(), *wxConvFileName),
                         "recording.wav", "WAV files (*.wav)|*.wav|All files|*",
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (chooser.ShowModal() != wxID_OK) return;
    // The stream may have ended while the chooser was open.
    if (!audio.watching()) {
        setStatus(nothingPlaysText);
        return;
    }
    recordTo(std::string(chooser.GetPath().fn_str()));
}

bool RecordControl::recordTo(const std::string& path) {
    // Refused without a message: the tap and the timer serve one recording at a time.
    if (writer) return false;
    try {
        auto made = std::make_unique<RecordingWriter>(path, audio.streamRate(), tap);
        // The file is ready before the first frame is kept, and the thread starts once the
        // tap keeps frames, so that it does not take the last recording's end for this one's.
        tap.begin();
        made->start();
        // Set only after the start succeeded, so a failure leaves no writer, no timer running and
        // the last folder as it was.
        writer = std::move(made);
    } catch (const std::exception& refused) {
        messages.showMessage(std::string("Nothing is recorded.\n\n") + refused.what(),
                             failedCaption);
        return false;
    }
    // Kept for the status texts, so that they count by the rate this recording began with.
    writerRate = audio.streamRate();
    lastFolder = std::filesystem::path(path).parent_path().string();
    setStatus("Recording to " + wxString::FromUTF8(fileName(path)) + " (Ctrl+R stops)");
    timer.Start(tickMs);
    return true;
}

void RecordControl::stop() {
    if (!writer) return;
    // A running stream's next callback ends it, so that the file ends with a whole callback;
    // without one, the last callback has already come.
    if (audio.watching()) {
        tap.requestEnd();
    } else {
        tap.endNow();
    }
    setStatus("Finishing " + wxString::FromUTF8(fileName(writer->path())) + "...");
}

void RecordControl::streamStopped() {
    // Only the tap is ended here; the writer is concluded by the next tick, or by finish.
    if (writer) tap.endNow();
}

void RecordControl::finish() {
    if (!writer) return;
    if (!audio.watching()) tap.endNow();
    // Does not ask whether the writer has finished, as a tick does: conclude waits for the
    // outcome.
    conclude(true);
}

void RecordControl::onTick(wxTimerEvent&) {
    if (!writer) {
        timer.Stop();
        return;
    }
    // A stream that stopped or was lost sends no callback to end the recording.
    if (!audio.watching()) tap.endNow();
    if (writer->finished()) {
        conclude(true);
        return;
    }
    // After the tap has ended, the "Finishing" text stays until the writer is done.
    if (!tap.recording()) return;
    wxString text = "Recording to " + wxString::FromUTF8(fileName(writer->path())) + ": " +
                    seconds(tap.keptFrames(), writerRate);
    if (tap.lostFrames() > 0) {
        text += wxString::Format(", %llu frames lost: the disk does not keep up",
                                 static_cast<unsigned long long>(tap.lostFrames()));
    }
    setStatus(text + " (Ctrl+R stops)");
}

wxString RecordControl::recordedText(const std::string& name, std::uint64_t frames,
                                     std::uint64_t lost, double rate) {
    wxString text = "Recorded " + seconds(frames, rate) + " to " + wxString::FromUTF8(name);
    if (lost > 0) {
        text += wxString::Format("; %llu frames were lost: the disk did not keep up",
                                 static_cast<unsigned long long>(lost));
    }
    return text;
}

void RecordControl::conclude(bool tell) {
    timer.Stop();
    const RecordingWriter::Outcome outcome = writer->wait();
    // Copied before the reset, because the path belongs to the writer.
    const std::string name = fileName(writer->path());
    // Cleared before any box is shown, so that whatever runs meanwhile finds no recording under
    // way.
    writer.reset();
    if (!outcome.failure.empty()) {
        setStatus("Nothing was recorded to " + wxString::FromUTF8(name));
        if (tell) {
            messages.showMessage("The recording was not saved.\n\n" + outcome.failure,
                                 failedCaption);
        }
        return;
    }
    setStatus(recordedText(name, outcome.frames, outcome.lost, writerRate));
}

void RecordControl::setStatus(const wxString& text) {
    if (wxStatusBar* bar = frame.GetStatusBar()) bar->SetStatusText(text, 0);
}
