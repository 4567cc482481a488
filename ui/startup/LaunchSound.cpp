#include "LaunchSound.h"

#include "SoundFileActions.h"
#include "SynthFrame.h"

#include <unistd.h>

void LaunchSound::applyTo(SynthFrame& frame) const {
    // A window without the audio library has no controls to set.
    SoundFileActions* sounds = frame.soundFiles();
    if (sounds == nullptr) return;
    if (wxListBox* devices = frame.outputDeviceList(); devices && !request.deviceName.empty()) {
        const int row = devices->FindString(wxString::FromUTF8(request.deviceName), true);
        if (row != wxNOT_FOUND) devices->SetSelection(row);
    }
    // The restart's file is this program's to remove once read; one that could not be read is
    // kept, and the program that wrote it still has the sound.
    if (!request.restoredSound.empty() && sounds->restore(request.restoredSound)) {
        ::unlink(request.restoredSound.c_str());
    }
    if (!request.soundFile.empty()) sounds->load(request.soundFile);
}
