#include "ui/startup/SynthApp.h"

#include "audio/PortAudioBackend.h"
#include "ui/DialogMessageSink.h"
#include "ui/QuitSignals.h"
#include "ui/UnexpectedError.h"
#include "ui/startup/LaunchSound.h"
#include "ui/startup/MainWindow.h"
#include "ui/startup/TitlePick.h"
#include "ui/startup/TitleRandom.h"
#include "ui/startup/Titles.h"

#include <wx/arrstr.h>
#include <wx/log.h>

#include <ctime>
#include <iostream>

namespace {
LaunchRequest& launchRequest() {
    static LaunchRequest request;
    return request;
}

bool noDisplay = false;
} // namespace

bool SynthApp::displayMissing() {
    return noDisplay;
}

bool SynthApp::Initialize(int& argc, wxChar** argv) {
    bool connected = false;
    {
        // The toolkit's "Unable to initialize GTK+, is DISPLAY set properly?" and its log
        // window's "Error:" line would say less than the line below.
        const wxLogNull quiet;
        connected = wxApp::Initialize(argc, argv);
    }
    if (!connected) {
        noDisplay = true;
        std::cerr << "synth: no display to open the window on: run it in a desktop session, with "
                     "DISPLAY or WAYLAND_DISPLAY set (synth-render needs none)\n";
    }
    return connected;
}

void SynthApp::openWith(const LaunchRequest& request) {
    launchRequest() = request;
}

SynthApp::SynthApp() {
    // The library creates the application object before it connects to the display; probing the
    // audio devices meanwhile keeps the window's appearance from waiting on both in turn.
    PortAudioBackend::initialiseAhead();
}

SynthApp::~SynthApp() = default;

bool SynthApp::OnInit() {
    wxArrayString titles;
    for (std::string_view title : statusTitles) {
        titles.Add(wxString::FromUTF8(title.data(), title.size()));
    }

    TitleRandom random(static_cast<unsigned int>(std::time(nullptr)));
    const float fraction = titleFraction([&random] { return random.draw(); });
    const int index = titleIndex(titles.GetCount(), fraction);

    SynthFrame* frame = openMainWindow(titles[static_cast<std::size_t>(index)]);
    SetTopWindow(frame);
    QuitSignals::install(*this);
    // After the window shows, so that a box about a bad file has the window behind it.
    LaunchSound{launchRequest()}.applyTo(*frame);
    return true;
}

bool SynthApp::OnExceptionInMainLoop() {
    DialogMessageSink box(GetTopWindow());
    UnexpectedError::tell(box);
    return true;
}
