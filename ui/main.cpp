#include "LaunchFolder.h"
#include "LaunchOptions.h"
#include "SynthApp.h"

#include <wx/init.h>

#include <iostream>

// wx creates SynthApp and runs the event loop; --help and --version are answered before it
// starts, so they need no display.
wxIMPLEMENT_APP_NO_MAIN(SynthApp);

int main(int argc, char** argv) {
    LaunchRequest request;
    if (const std::optional<int> status =
            answerLaunchOptions(argc, argv, std::cout, std::cerr, request)) {
        return *status;
    }
    SynthApp::openAtStart(pathFromLaunchFolder(request.soundFile));
    return wxEntry(argc, argv);
}
