#include "StreamLossMonitor.h"

#include <wx/msgdlg.h>

StreamLossMonitor::StreamLossMonitor(AudioStreamControl& audio, wxWindow& window, Restart restart)
    : audio(audio), window(window), restart(std::move(restart)) {
    timer.Bind(wxEVT_TIMER, &StreamLossMonitor::onTick, this);
    audio.onStreamLost([this] { offerRestart(); });
}

StreamLossMonitor::~StreamLossMonitor() {
    timer.Stop();
    audio.onStreamLost(nullptr);
}

void StreamLossMonitor::follow() {
    if (audio.watching()) {
        if (!timer.IsRunning()) timer.Start(checkIntervalMs);
    } else {
        timer.Stop();
    }
}

void StreamLossMonitor::onTick(wxTimerEvent&) {
    audio.checkStream(AudioStreamControl::Clock::now());
    follow();
}

void StreamLossMonitor::offerRestart() {
    // One box at a time: a Start pressed behind it cannot reach here, the watch has ended.
    if (offering) return;
    offering = true;
    timer.Stop();
    wxMessageDialog box(&window, lossText, AudioStreamControl::errorCaption,
                        wxYES_NO | wxNO_DEFAULT | wxCENTRE);
    box.SetYesNoLabels("&Restart", "&Not Now");
    const bool restartNow = box.ShowModal() == wxID_YES;
    offering = false;
    if (!restartNow) return;

    if (const std::optional<std::string> failure = restart()) {
        wxMessageDialog error(&window,
                              wxString::FromUTF8("The program could not be restarted: " + *failure),
                              AudioStreamControl::errorCaption, wxOK | wxCENTRE);
        error.ShowModal();
        return;
    }
    window.Close(true);
}
