#include "AudioLibraryChatter.h"
#include "LaunchOptions.h"
#include "LaunchSound.h"
#include "StandardErrorFilter.h"
#include "SynthApp.h"
#include "UsageError.h"

#include <wx/init.h>

#include <iostream>

// wx creates SynthApp and runs the event loop; --help and --version are answered before it
// starts, so they need no display.
wxIMPLEMENT_APP_NO_MAIN(SynthApp);

int main(int argc, char** argv) {
    LaunchRequest request;
    if (const std::optional<int> status =
            answerLaunchOptions(argc, argv, std::cout, std::cerr, &request)) {
        return *status;
    }
    try {
        SynthApp::openWith(LaunchSound::read(request));
    } catch (const UsageError& error) {
        std::cerr << "synth: " << error.what() << '\n';
        return 2;
    }
    // From here on the libraries beneath the audio library write to standard error, and one can
    // loop; asked for their chatter, the user gets all of it.
    if (!AudioLibraryChatter::debugging()) StandardErrorFilter::install();
    return wxEntry(argc, argv);
}
