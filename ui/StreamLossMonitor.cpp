/*
 * Polls the audio stream with one timer and, when the stream control reports a loss, asks whether
 * to restart. On yes it starts the new program and polls that with a second timer, until it has
 * read the sound, which closes this window, or has ended, which leaves the window open. The
 * restart pointer doubles as state: it is set while a new program starts, and each failure clears
 * it so that a later loss can be offered again.
 */
#include "ui/StreamLossMonitor.h"

#include "process/ProgramRestart.h"
#include "ui/BoxText.h"

#include <wx/msgdlg.h>
#include <wx/statusbr.h>

StreamLossMonitor::StreamLossMonitor(AudioStreamControl& audio, wxFrame& window,
                                     std::function<Handover()> handover)
    : audio(audio), window(window), handover(std::move(handover)) {
    timer.Bind(wxEVT_TIMER, &StreamLossMonitor::onTick, this);
    restartTimer.Bind(wxEVT_TIMER, &StreamLossMonitor::onRestartTick, this);
    audio.onStreamLost([this] { offerRestart(); });
}

StreamLossMonitor::~StreamLossMonitor() {
    timer.Stop();
    restartTimer.Stop();
    // The control outlives this object, and its callback holds this, so it is cleared here.
    audio.onStreamLost(nullptr);
}

void StreamLossMonitor::follow() {
    if (audio.watching()) {
        // Starting a running timer begins its interval anew, so frequent calls would put off the
        // next check.
        if (!timer.IsRunning()) timer.Start(checkIntervalMs);
    } else {
        timer.Stop();
    }
}

void StreamLossMonitor::onTick(wxTimerEvent&) {
    audio.checkStream(AudioStreamControl::Clock::now());
    follow();
}

std::string StreamLossMonitor::boxText(const AudioStreamControl& audio) {
    using Cause = AudioStreamControl::LossCause;
    switch (audio.lossCause()) {
    case Cause::JackServerGone:
        return std::string(AudioStreamControl::jackServerGoneText) + "\n\n" + restartQuestion;
    case Cause::JackRefused:
        // The library's own words first, as for every other failure.
        return audio.refusal() + "\n\n" + AudioStreamControl::jackRefusedLine + "\n\n" +
               restartQuestion;
    case Cause::StreamStopped:
        break;
    }
    return lossText;
}

void StreamLossMonitor::offerRestart() {
    // One box at a time: a Start pressed behind it cannot reach here, the watch has ended. Nor a
    // second restart while one starts.
    if (offering || restart) return;
    offering = true;
    // The box runs its own event loop, in which the timer would go on ticking.
    timer.Stop();
    wxMessageDialog box(&window, BoxText::of(boxText(audio)), AudioStreamControl::errorCaption,
                        wxYES_NO | wxNO_DEFAULT | wxCENTRE);
    box.SetYesNoLabels("&Restart", "&Not Now");
    const bool chosen = box.ShowModal() == wxID_YES;
    offering = false;
    if (!chosen) return;

    restart = std::make_unique<ProgramRestart>();
    const Handover sound = handover();
    if (restarting) restarting(true);
    // No value and an empty text both count as started.
    const std::string failure = restart->start(sound.soundText, sound.deviceName).value_or("");
    if (!failure.empty()) {
        restart.reset();
        if (restarting) restarting(false);
        tellRestartFailure(failure);
        return;
    }
    if (wxStatusBar* bar = window.GetStatusBar()) {
        statusBeforeRestart = bar->GetStatusText(0);
        bar->SetStatusText(restartingText, 0);
    }
    restartTimer.Start(checkIntervalMs);
}

void StreamLossMonitor::onRestartTick(wxTimerEvent&) {
    if (!restart) return;
    switch (restart->check()) {
    case ProgramRestart::State::Waiting:
        return;
    case ProgramRestart::State::Read:
        restartTimer.Stop();
        // Forced, so a close handler cannot veto it. restart stays set, which keeps offerRestart
        // from asking again meanwhile.
        window.Close(true);
        return;
    case ProgramRestart::State::Ended:
        restartTimer.Stop();
        // Copied first, as the reset below destroys the object that gives the reason.
        const std::string why = restart->why();
        restart.reset();
        if (restarting) restarting(false);
        if (wxStatusBar* bar = window.GetStatusBar()) bar->SetStatusText(statusBeforeRestart, 0);
        // Comes last because the box blocks until dismissed: by then the handler has been told and
        // the status text is back.
        tellRestartFailure(why);
        return;
    }
}

void StreamLossMonitor::tellRestartFailure(const std::string& why) {
    wxMessageDialog error(&window,
                          BoxText::of("The program could not be restarted: " + why +
                                      "\n\nThis window stays open, with its sound."),
                          AudioStreamControl::errorCaption, wxOK | wxCENTRE);
    error.ShowModal();
}
