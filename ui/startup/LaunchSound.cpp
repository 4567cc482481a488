#include "ui/startup/LaunchSound.h"

#include "ui/SoundFileActions.h"
#include "ui/SynthFrame.h"

#include <wx/statusbr.h>

#include <string>

namespace {

// A device named on the command line that the list does not hold, as a restart after a lost
// server names one that went with it: the user chooses another row.
void tellMissingRow(SynthFrame& frame, const std::string& name, std::ostream& err) {
    const std::string missing =
        "no device \"" + name + "\" in the list of output devices; choose one there";
    err << "synth: --device: " << missing << '\n';
    if (wxStatusBar* bar = frame.GetStatusBar()) {
        bar->SetStatusText(wxString::FromUTF8("No" + missing.substr(2)), 0);
    }
}

} // namespace

#include <unistd.h>

void LaunchSound::applyTo(SynthFrame& frame, std::ostream& err) const {
    // A window without the audio library has no controls to set.
    SoundFileActions* sounds = frame.soundFiles();
    if (sounds == nullptr) return;
    if (request.deviceName.empty()) {
        frame.selectRememberedDevice();
    } else if (!frame.selectDevice(request.deviceName)) {
        tellMissingRow(frame, request.deviceName, err);
    }
    // The restart's file is this program's to remove once read; one that could not be read is
    // kept, and the program that wrote it still has the sound.
    if (!request.restoredSound.empty() && sounds->restore(request.restoredSound)) {
        ::unlink(request.restoredSound.c_str());
    }
    if (!request.soundFile.empty()) sounds->load(request.soundFile);
}
