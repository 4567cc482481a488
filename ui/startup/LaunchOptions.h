#pragma once

#include <optional>
#include <ostream>
#include <string>

// The few options the synthesizer answers before it opens its window: --help and --version
// print and end the program, so neither needs a display. The toolkit's own options (such as
// --display) go on to it; any other option ends the program with status 2 and a usage line.
//
// What the window opens with.
struct LaunchRequest {
    // The sound file to load, as given (FILE on the command line), or empty.
    std::string soundFile;
    // A sound handed over by a restart (--restore FILE): loaded, but not kept as the file that
    // Ctrl+S saves to, since it is a temporary file.
    std::string restoredSound;
    // Name of the device-list row to select (--device NAME), or empty.
    std::string deviceName;
};

// Returns the exit status when the program should end here, or nothing to open the window as
// request says.
std::optional<int> answerLaunchOptions(int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err, LaunchRequest& request);
