#include "process/AudioLibraryChatter.h"
#include "process/ProgramRestart.h"
#include "process/StandardDescriptors.h"
#include "process/StandardErrorFilter.h"
#include "ui/LaunchFolder.h"
#include "ui/startup/LaunchOptions.h"
#include "ui/startup/SynthApp.h"

#include <wx/init.h>

#include <iostream>

// wx creates SynthApp and runs the event loop; --help and --version are answered before it
// starts, so they need no display.
wxIMPLEMENT_APP_NO_MAIN(SynthApp);

int main(int argc, char** argv) {
    // Before anything opens a file: a closed standard error must not become a file's descriptor.
    StandardDescriptors::fillClosed();
    // The path this program was started by, for a restart; before anything changes the folder.
    ProgramRestart::rememberProgram(argc > 0 ? argv[0] : nullptr);
    LaunchRequest request;
    if (const std::optional<int> status =
            answerLaunchOptions(argc, argv, std::cout, std::cerr, request)) {
        return *status;
    }
    request.soundFile = pathFromLaunchFolder(request.soundFile);
    SynthApp::openWith(request);
    // From here on the libraries beneath the audio library write to standard error, and one can
    // loop; asked for their chatter, the user gets all of it.
    if (!AudioLibraryChatter::debugging()) StandardErrorFilter::install();
    const int status = wxEntry(argc, argv);
    // Status 1, as for any machine that cannot serve, not the toolkit's 255.
    return SynthApp::displayMissing() ? 1 : status;
}
